// The base painter's cells, headers, sort marks, indicators, filter button,
// popup borders, hints, list popups, scroll-bar parts, size grips and the
// frame of resizable popups: drawn into 32-bit DIB sections (the popup frame
// into a real window, captured from the screen) and probed. System colours
// are set through the system-facts seam to values that tell them apart.
#include "platform/controls/testseams.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace painter_cells_test {
namespace {

using testsupport::IsWhite;
using testsupport::HandlesLeftBy;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TRgb;
using testsupport::RgbOf;
using testsupport::Is;
using testsupport::SameRect;


// Whether two drawings have the same colours (the unused alpha bytes aside).
bool SamePixels(const testsupport::TDib& a, const testsupport::TDib& b, int width, int height) {
    // The caller states the size, and neither drawing is asked for its own, so both must be at
    // least width by height. Tolerance 0 demands equal colours, and the first differing pixel ends
    // the comparison.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!Near(a.At(x, y), b.At(x, y), 0)) return false;
    return true;
}


// Whether any pixel of rect has the colour.
bool AnyPixel(const testsupport::TDib& dib, const TRect& rect, COLORREF c) {
    // The right column and bottom row of rect are outside the search, as in GDI. An empty rect
    // therefore gives false, so a check that a colour is absent says something only if its
    // rectangle has pixels in it.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (Is(dib.At(x, y), c)) return true;
    return false;
}

// System colours of their own, each distinct, for the lifetime of a test.
constexpr COLORREF FaceRgb = RGB(200, 190, 180);
constexpr COLORREF ShadowRgb = RGB(100, 90, 80);
// Stands for COLOR_BTNHIGHLIGHT, the light edge of a raised frame. HighlightSelRgb further down
// stands for COLOR_HIGHLIGHT, the background of selected items; the two indexes are easily mixed
// up, and different values here make such a mix-up show.
constexpr COLORREF HighlightRgb = RGB(250, 240, 10);
constexpr COLORREF TextRgb = RGB(10, 20, 160);
constexpr COLORREF LightRgb = RGB(230, 230, 130);
constexpr COLORREF DkShadowRgb = RGB(40, 0, 40);
constexpr COLORREF InactiveBorderRgb = RGB(0, 130, 130);
constexpr COLORREF InfoBkRgb = RGB(250, 250, 200);
// The window frame stays the system's own.
const COLORREF WindowFrameRgb = static_cast<COLORREF>(ColorToRGB(clWindowFrame));
constexpr COLORREF MenuRgb = RGB(220, 200, 250);
constexpr COLORREF MenuHighlightRgb = RGB(20, 120, 220);
constexpr COLORREF GradientInactiveRgb = RGB(150, 200, 150);
constexpr COLORREF InactiveCaptionRgb = RGB(120, 120, 200);
constexpr COLORREF HighlightSelRgb = RGB(0, 80, 0);
// Red, Blue and Lime are what the probes compare pixels with. The drawing calls take the TColor
// constants clRed, clBlue and clLime for the same three colours.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF Lime = RGB(0, 255, 0);

// Declared as the first local of a test, before anything is drawn, so that the painter meets these
// colours from its first call. The overrides belong to the facts member and so last as long as
// this object.
struct TPainterColors {
    TSystemFactsScope facts;
    TPainterColors() {
        const std::pair<int, COLORREF> colors[] = {
            {COLOR_BTNFACE, FaceRgb},           {COLOR_BTNSHADOW, ShadowRgb},
            {COLOR_BTNHIGHLIGHT, HighlightRgb}, {COLOR_BTNTEXT, TextRgb},
            {COLOR_3DLIGHT, LightRgb},          {COLOR_3DDKSHADOW, DkShadowRgb},
            {COLOR_INACTIVEBORDER, InactiveBorderRgb}, {COLOR_INFOBK, InfoBkRgb},
            {COLOR_MENU, MenuRgb},
            {COLOR_MENUHILIGHT, MenuHighlightRgb}, {COLOR_GRADIENTINACTIVECAPTION, GradientInactiveRgb},
            {COLOR_INACTIVECAPTION, InactiveCaptionRgb}, {COLOR_HIGHLIGHT, HighlightSelRgb},
        };
        for (const auto& [index, value] : colors) facts.SetSystemColor(index, value);
        // A size derived from the screen's DPI would otherwise change with the machine, and the
        // fixed pixel positions probed in the tests would no longer hold.
        facts.SetScreenDPI(96);
    }
};

// A painter with the sizes the base leaves at 0 and a record of the
// scroll-bar parts it is asked to paint.
struct TTestPainter : TcxCustomLookAndFeelPainter {
    // The width a header's content stays away from each bordered side. Tests raise it to 2 or 3 to
    // tell the frame's share of a result from a constant that happens to be 1.
    int frameWidth = 1;
    TSize sortMark{8, 7};
    // Two rows higher than sortMark: the triangle keeps its 7 rows and starts 2 rows lower, which
    // leaves room for the bar above it.
    TSize summarySortMark{8, 9};
    // The answer of HeaderSides whatever neighbours it is asked about, so a test chooses the sides
    // directly instead of through a combination of neighbours.
    TcxBorders sides = cxBordersAll;
    struct TPartCall {
        bool horizontal;
        TRect rect;
        TcxScrollBarPart part;
        TcxButtonState state;
    };
    // Grows by one entry per call and keeps the order of the calls, which the scroll-bar test
    // relies on when it finds entries by index. Nothing in the painter empties it.
    std::vector<TPartCall> partCalls;

    int HeaderFrameWidth() override { return frameWidth; }
    TcxBorders HeaderSides(TcxBorders) override { return sides; }
    void SortMarkSize(TSize& size) override { size = sortMark; }
    void SummarySortMarkSize(TSize& size) override { size = summarySortMark; }
    // Records and draws nothing. The test can thus check which part, state and rectangle the base
    // painter passes on, without depending on how a part looks.
    void PaintScrollBarPart(TcxCanvas*, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) override {
        partCalls.push_back(TPartCall{horizontal, rect, part, state});
    }
};

// ---------------------------------------------------------------------------
// Cells and headers
// ---------------------------------------------------------------------------

TEST(PainterCells, CustomDrawnBackgroundIsLeftAloneButTheTextIsDrawn) {
    TPainterColors colors;
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        const char* name;
        int answer;  // -1: no event, 0: the event answers false, 1: true
        bool filled;
    };
    // The background is filled unless the event answers true. An event that answers false has only
    // looked at the cell, so the result must equal that of having no event.
    const TCase cases[] = {{"no event", -1, true}, {"event false", 0, true}, {"event true", 1, false}};
    for (const TCase& c : cases) {
        TCanvasOnDib dib(60, 20);
        int calls = 0;
        TcxCustomDrawCellEvent event;
        // For the answer -1 the event stays an empty function, which the painter has to recognise
        // before calling it.
        if (c.answer >= 0)
            event = [&](TcxCanvas*, const TRect& bounds) {
                ++calls;
                // The event is given the bounds of the whole cell, the first rectangle of the call
                // below, and not the text rectangle that lies 2 pixels inside it.
                EXPECT_TRUE(SameRect(bounds, TRect{0, 0, 60, 20}));
                return c.answer == 1;
            };
        p.DrawCellContent(&dib.canvas, TRect{0, 0, 60, 20}, TRect{2, 2, 58, 18}, cxbsNormal, taLeftJustify, vaCenter,
                          false, false, L"HW", nullptr, clBlue, clRed, event);
        EXPECT_EQ(calls, c.answer >= 0 ? 1 : 0) << c.name;
        // Pixel (59, 0) lies in the cell but outside the text rectangle, which ends at column 58
        // and begins at row 2. No letter can cover it, so it shows the background alone.
        EXPECT_EQ(Is(dib.dib.At(59, 0), Red), c.filled) << c.name;
        EXPECT_EQ(IsWhite(dib.dib.At(59, 0)), !c.filled) << c.name;
        // Checked in all three cases: a true answer takes over the background only, and the blue
        // text still has to appear on the white that was left.
        EXPECT_TRUE(AnyPixel(dib.dib, TRect{2, 2, 58, 18}, Blue)) << c.name;
        // The text stays inside its rectangle.
        EXPECT_FALSE(AnyPixel(dib.dib, TRect{0, 0, 60, 2}, Blue)) << c.name;
    }
}

TEST(PainterCells, TextFlagsFollowTheAlignments) {
    TPainterColors colors;
    TcxCustomLookAndFeelPainter p;
    // The same text drawn by the cell and straight with the flags the
    // alignments stand for gives the same pixels.
    struct TCase {
        TAlignment horz;
        TcxAlignmentVert vert;
        bool multiLine, ellipsis;
        // The combination expected from the four values before it. Single-line text takes
        // tfSingleLine and multi-line text takes tfWordBreak; tfEndEllipsis is added when ellipsis
        // is set.
        TcxTextFlags flags;
    };
    const TCase cases[] = {
        {taLeftJustify, vaTop, false, false, tfLeft | tfTop | tfSingleLine},
        {taRightJustify, vaBottom, false, true, tfRight | tfBottom | tfSingleLine | tfEndEllipsis},
        {taCenter, vaCenter, true, false, tfHCenter | tfVCenter | tfWordBreak},
    };
    const std::wstring text = L"Wide cell text that does not fit";
    for (const TCase& c : cases) {
        TCanvasOnDib cell(60, 30), direct(60, 30);
        p.DrawCellContent(&cell.canvas, TRect{0, 0, 60, 30}, TRect{0, 0, 60, 30}, cxbsNormal, c.horz, c.vert,
                          c.multiLine, c.ellipsis, text, nullptr, clBlue, clWhite, TcxCustomDrawCellEvent());
        // With a clear brush DrawText leaves the ground alone. The untouched DIB is white, and the
        // cell was drawn with clWhite as its background, so the two pictures can differ by the
        // text only.
        direct.canvas.GetBrush()->SetStyle(bsClear);
        direct.canvas.GetFont()->SetColor(clBlue);
        direct.canvas.DrawText(text, TRect{0, 0, 60, 30}, c.flags);
        // Compares the raw bytes, unlike SamePixels, so the unused fourth byte of each pixel has
        // to match as well.
        EXPECT_EQ(cell.dib.Bytes(), direct.dib.Bytes()) << c.flags;
        // Two blank pictures would also be equal; a blue pixel proves that the text was really
        // drawn.
        EXPECT_TRUE(AnyPixel(cell.dib, TRect{0, 0, 60, 30}, Blue)) << c.flags;
    }
}

TEST(PainterHeaders, ContentRectanglesFollowTheBordersAndNeighbours) {
    TTestPainter p;
    const TRect r{10, 10, 50, 30};
    TRect content{};
    p.HeaderContentRect(r, 0, content);
    EXPECT_TRUE(SameRect(content, r));
    // With a frame width of 1 and all borders, each side moves in by 1: left 10 becomes 11 and
    // right 50 becomes 49. Without borders, in the call before, the rectangle came back unchanged.
    p.HeaderContentRect(r, cxBordersAll, content);
    EXPECT_TRUE(SameRect(content, TRect{11, 11, 49, 29}));
    p.frameWidth = 2;
    // Only the named sides move, now by 2: left 10 + 2 = 12 and bottom 30 - 2 = 28, while top 10
    // and right 50 stay.
    p.HeaderContentRect(r, bLeft | bBottom, content);
    EXPECT_TRUE(SameRect(content, TRect{12, 10, 50, 28}));

    // Bounds grow on the sides in Borders that HeaderSides leaves out.
    struct TCase {
        TcxBorders sides, borders;
        TRect expected;
    };
    // The frame width is still 2 from above. With no sides and all borders the rectangle grows to
    // 8, 8, 52, 32. With left and top among the sides only the other two grow, to 52 and 32. A
    // side missing from borders stays put even if the sides leave it out, as the last row shows
    // for all but the right.
    const TCase cases[] = {
        {cxBordersAll, cxBordersAll, r},
        {0, cxBordersAll, TRect{8, 8, 52, 32}},
        {bLeft | bTop, cxBordersAll, TRect{10, 10, 52, 32}},
        {0, bRight, TRect{10, 10, 52, 30}},
    };
    for (const TCase& c : cases) {
        p.sides = c.sides;
        // The neighbours argument bLeft has no influence here, since TTestPainter answers
        // HeaderSides with its own sides field.
        p.HeaderContentBounds(r, bLeft, c.borders, content);
        EXPECT_TRUE(SameRect(content, c.expected)) << c.sides << " " << c.borders;
    }
}

TEST(PainterHeaders, DrawHeaderFillsTheContentRectangleOnly) {
    TPainterColors colors;
    TTestPainter p;
    // The suffix in 0u is needed: the loop's list has to be deduced from elements of one type, and
    // cxBordersAll is not a plain int.
    for (const TcxBorders borders : {0u, cxBordersAll}) {
        TCanvasOnDib dib(20, 12);
        p.DrawHeader(&dib.canvas, TRect{0, 0, 20, 12}, TRect{0, 0, 20, 12}, 0, borders, cxbsNormal, taLeftJustify,
                     vaTop, false, false, L"", nullptr, clBlack, clRed, TcxCustomDrawCellEvent());
        // Without borders the content reaches the corners of the 20 x 12 header. With them it
        // shrinks by the frame width 1 to columns 1 to 18 and rows 1 to 10, and the ring around it
        // stays white because this painter draws no frame there.
        EXPECT_EQ(Is(dib.dib.At(0, 0), Red), borders == 0) << borders;
        EXPECT_EQ(Is(dib.dib.At(19, 11), Red), borders == 0) << borders;
        EXPECT_TRUE(Is(dib.dib.At(1, 1), Red)) << borders;
        EXPECT_TRUE(Is(dib.dib.At(18, 10), Red)) << borders;
    }
}

TEST(PainterHeaders, SizesFromTheTextAndTheFrame) {
    TTestPainter p;
    p.frameWidth = 3;
    TCanvasOnDib dib(10, 10);
    TFont font;
    font.SetHeight(-13);
    dib.canvas.SetFont(&font);
    // Measured on the same canvas and with the same font that HeaderWidth gets below, so the
    // expected widths do not depend on which font the system really supplies.
    const int textWidth = dib.canvas.GetTextWidth(L"Header");
    struct TCase {
        TcxBorders borders;
        int expected;
    };
    // The basis is the text width plus 4. A left border alone adds the frame width 3, a right
    // border alone takes 3 off, and with both or neither of them the basis remains.
    const TCase cases[] = {
        {bLeft | bRight, textWidth + 4},
        {cxBordersAll, textWidth + 4},
        {bLeft, textWidth + 4 + 3},
        {bRight, textWidth + 4 - 3},
        {0, textWidth + 4},
    };
    for (const TCase& c : cases) EXPECT_EQ(p.HeaderWidth(&dib.canvas, c.borders, L"Header", &font), c.expected);

    TSystemFactsScope facts;
    facts.SetScreenDPI(96);
    // The text height 10, the frame at top and bottom, 2 x 3 = 6, and a margin of 4 give 20.
    EXPECT_EQ(p.HeaderHeight(10), 10 + 6 + 4);
    // Touch mode is a global, so it is switched on around a single call and off again before the
    // next check. Left on, it would change the sizes seen by whatever test runs afterwards in the
    // same process.
    LookAndFeelTouchMode = true;
    const int touchHeight = p.HeaderHeight(10);
    LookAndFeelTouchMode = false;
    EXPECT_EQ(touchHeight, 27);

    TPoint area{};
    p.SortMarkAreaSize(area);
    EXPECT_EQ(area.x, 16);
    // The area takes its height from the mark, 7, while its width of 16 exceeds the mark's 8.
    // Touch mode widens it further, to 20.
    EXPECT_EQ(area.y, 7);
    LookAndFeelTouchMode = true;
    p.SortMarkAreaSize(area);
    LookAndFeelTouchMode = false;
    EXPECT_EQ(area.x, 20);
}

TEST(PainterCells, CenteredStripRect) {
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        TRect rect;
        int width;
        bool vertical;
        TRect expected;
    };
    // A vertical strip keeps the height of the rectangle and is centred across its width: (10 - 4)
    // / 2 = 3 gives columns 3 to 7. A horizontal one exchanges the axes. The last row lies left of
    // zero, where the offset must still count from the left edge: -10 + (10 - 2) / 2 = -6.
    const TCase cases[] = {
        {{0, 0, 10, 10}, 4, true, {3, 0, 7, 10}},
        {{0, 0, 10, 10}, 4, false, {0, 3, 10, 7}},
        {{0, 0, 11, 9}, 3, true, {4, 0, 7, 9}},
        {{-10, 0, 0, 10}, 2, true, {-6, 0, -4, 10}},
    };
    for (const TCase& c : cases) {
        TRect result{};
        p.CenteredStripRect(c.rect, c.width, c.vertical, result);
        EXPECT_TRUE(SameRect(result, c.expected)) << c.width << " " << c.vertical;
    }
}

TEST(PainterHeaders, PressedHeaderInvertsEveryPixel) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib dib(12, 8);
    // Nearly each pixel gets a colour of its own, so an inversion that also shifted the picture
    // would show. The largest components are 11 x 20 = 220, 7 x 30 = 210 and 18 x 10 = 180, which
    // all fit in a byte.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) SetPixel(dib.dib.DC(), x, y, RGB(x * 20, y * 30, (x + y) * 10));
    p.DrawHeaderPressed(&dib.canvas, TRect{2, 1, 10, 7});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 1 && y < 7;
            const COLORREF original = RGB(x * 20, y * 30, (x + y) * 10);
            // Inside the rectangle each component turns into 255 minus itself: pixel (2, 1) goes
            // from (40, 30, 30) to (215, 225, 225). Column 10 and row 7 are already outside and
            // keep their colours.
            const COLORREF expected =
                inside ? RGB(255 - GetRValue(original), 255 - GetGValue(original), 255 - GetBValue(original))
                       : original;
            // An ASSERT ends the test at the first wrong pixel; a picture that is wrong all over
            // would otherwise report each of its 96 pixels.
            ASSERT_TRUE(Is(dib.dib.At(x, y), expected)) << x << "," << y;
        }
    // Whatever copy mode the inversion uses, the canvas must come back with the plain one, since
    // later copies on the same canvas would be combined with the target instead of replacing it.
    EXPECT_EQ(dib.canvas.GetCopyMode(), cmSrcCopy);
}

TEST(PainterHeaders, SectionTextIsEmbossedWhenDisabledAndSectionsFillInsideTheirFrame) {
    TPainterColors colors;
    TcxCustomLookAndFeelPainter p;
    for (const TcxButtonState state : {cxbsNormal, cxbsDisabled}) {
        TCanvasOnDib dib(60, 20);
        p.DrawHeaderControlSectionText(&dib.canvas, TRect{0, 0, 60, 20}, state, taCenter, vaCenter, false, false,
                                       L"Section", nullptr, clRed);
        const TRect all{0, 0, 60, 20};
        const bool disabled = state == cxbsDisabled;
        // Disabled text is drawn in the highlight and shadow colours, which gives the engraved
        // look, and the text colour clRed must then not appear at all. Normal text uses clRed and
        // neither of the other two.
        EXPECT_EQ(AnyPixel(dib.dib, all, HighlightRgb), disabled) << state;
        EXPECT_EQ(AnyPixel(dib.dib, all, ShadowRgb), disabled) << state;
        EXPECT_EQ(AnyPixel(dib.dib, all, Red), !disabled) << state;
        // Drawing text needs a clear brush for a moment; a canvas that kept it would not fill the
        // next shape.
        EXPECT_EQ(dib.canvas.GetBrush()->Style(), bsSolid);
    }
    // The base section frame is 1 wide: the content is filled inside it.
    TCanvasOnDib dib(20, 12);
    p.DrawHeaderControlSection(&dib.canvas, TRect{0, 0, 20, 12}, TRect{0, 0, 20, 12}, 0, cxBordersAll, cxbsNormal,
                               taLeftJustify, vaTop, false, false, L"", nullptr, clBlack, clRed);
    EXPECT_TRUE(IsWhite(dib.dib.At(0, 0)));
    EXPECT_TRUE(Is(dib.dib.At(1, 1), Red));
    EXPECT_TRUE(Is(dib.dib.At(18, 10), Red));
    EXPECT_TRUE(IsWhite(dib.dib.At(19, 11)));
}

// ---------------------------------------------------------------------------
// Grid cells
// ---------------------------------------------------------------------------

struct TPanelPainter : TcxCustomLookAndFeelPainter {
    // Blue for the panel and red for hot items are colours no system colour of TPainterColors has,
    // so a probe can tell whether the painter asked these methods or the system.
    TColor DefaultPanelColor() override { return clBlue; }
    TColor DefaultHotColor() override { return clRed; }
};

TEST(PainterCells, StateCellsFillAndFrameByState) {
    TPainterColors colors;
    TPanelPainter p;
    struct TCase {
        TcxButtonState state;
        COLORREF frame, inside;
    };
    // Hot is the one state here whose frame differs from its inside. In the other four the cell's
    // colour runs out to the edge, so both probes expect the same value.
    const TCase stateCells[] = {
        {cxbsNormal, Blue, Blue},
        {cxbsDefault, Blue, Blue},
        {cxbsHot, ShadowRgb, GradientInactiveRgb},
        {cxbsPressed, Red, Red},
        {cxbsDisabled, InactiveCaptionRgb, InactiveCaptionRgb},
    };
    for (const TCase& c : stateCells) {
        TCanvasOnDib dib(10, 10);
        p.DrawStateCell(&dib.canvas, TRect{0, 0, 10, 10}, c.state, 0);
        EXPECT_TRUE(Is(dib.dib.At(0, 5), c.frame)) << c.state;
        EXPECT_TRUE(Is(dib.dib.At(5, 5), c.inside)) << c.state;
    }
    // With a border, normal and disabled cells get the shadow colour around their usual inside. A
    // hot cell is red in both places, so its two probes do not separate frame from filling.
    const TCase withBorder[] = {
        {cxbsNormal, ShadowRgb, Blue},
        {cxbsHot, Red, Red},
        {cxbsDisabled, ShadowRgb, InactiveCaptionRgb},
    };
    for (const TCase& c : withBorder) {
        TCanvasOnDib dib(10, 10);
        // The state is the last argument here, whereas DrawStateCell takes it straight after the
        // rectangle.
        p.DrawStateCellWithBorder(&dib.canvas, TRect{0, 0, 10, 10}, 0, false, c.state);
        EXPECT_TRUE(Is(dib.dib.At(9, 9), c.frame)) << c.state;
        EXPECT_TRUE(Is(dib.dib.At(5, 5), c.inside)) << c.state;
    }
}

TEST(PainterCells, StateCellBorderFramesTheSidesAndProtectsThemFromTheFill) {
    TPainterColors colors;
    TPanelPainter p;
    for (const TcxButtonState state : {cxbsHot, cxbsNormal}) {
        // A canvas is made anew for each state because the border call narrows the canvas's
        // clipping, which would otherwise carry over into the next round.
        TCanvasOnDib dib(10, 10);
        p.DrawStateCellBorder(&dib.canvas, TRect{0, 0, 10, 10}, state, bLeft | bBottom);
        const COLORREF frame = state == cxbsHot ? Red : ShadowRgb;
        EXPECT_TRUE(IsWhite(dib.dib.At(5, 5))) << state;
        // The caller's own filling covers the whole cell on purpose. The left and bottom sides
        // just drawn have to survive it, so a caller can draw the border first and the background
        // afterwards without working out an inner rectangle.
        dib.canvas.FillRect(TRect{0, 0, 10, 10}, clLime);
        EXPECT_TRUE(Is(dib.dib.At(0, 3), frame)) << state;
        EXPECT_TRUE(Is(dib.dib.At(5, 9), frame)) << state;
        EXPECT_TRUE(Is(dib.dib.At(9, 3), Lime)) << state;  // no right side
        EXPECT_TRUE(Is(dib.dib.At(5, 0), Lime)) << state;  // no top side
    }
    TCanvasOnDib plain(10, 10);
    p.DrawPlainStateCell(&plain.canvas, TRect{0, 0, 10, 10}, bTop, cxbsNormal, 0);
    // The top border takes the shadow colour. The left side was not asked for, so the panel colour
    // reaches column 0.
    EXPECT_TRUE(Is(plain.dib.At(5, 0), ShadowRgb));
    EXPECT_TRUE(Is(plain.dib.At(5, 5), Blue));
    EXPECT_TRUE(Is(plain.dib.At(0, 5), Blue));
}

// ---------------------------------------------------------------------------
// Footers
// ---------------------------------------------------------------------------

struct TFooterPainter : TcxCustomLookAndFeelPainter {
    // The three drawing overrides below store their rectangles and paint nothing, so pixels under
    // a frame stay white and the layout can be checked by numbers.
    std::vector<TRect> cellFrames, frames, separators;
    int FooterCellFrameWidth() override { return 1; }
    int FooterSeparatorSize() override { return 2; }
    void DrawFooterCellFrame(TcxCanvas*, const TRect& rect) override { cellFrames.push_back(rect); }
    void DrawFooterFrame(TcxCanvas*, const TRect& rect) override { frames.push_back(rect); }
    void DrawFooterSeparator(TcxCanvas*, const TRect& rect) override { separators.push_back(rect); }
};

TEST(PainterFooters, CellsPanelsStripsAndBackgrounds) {
    TPainterColors colors;
    TFooterPainter p;
    TCanvasOnDib dib(30, 20);
    p.DrawFooterCell(&dib.canvas, TRect{0, 0, 30, 20}, taLeftJustify, vaTop, false, L"", nullptr, clBlack, clRed,
                     TcxCustomDrawCellEvent());
    ASSERT_EQ(p.cellFrames.size(), 1u);
    EXPECT_TRUE(SameRect(p.cellFrames[0], TRect{0, 0, 30, 20}));
    EXPECT_TRUE(IsWhite(dib.dib.At(0, 0)));  // the content is inside the cell frame
    EXPECT_TRUE(Is(dib.dib.At(1, 1), Red));

    p.DrawFooterPanel(&dib.canvas, TRect{0, 0, 30, 20}, cxBordersAll, ViewParams());
    ASSERT_EQ(p.separators.size(), 1u);
    // The separator size 2 is cut from the top of the panel, rows 0 and 1, and the frame gets what
    // remains, rows 2 to 19. The two rectangles meet without overlapping.
    EXPECT_TRUE(SameRect(p.separators[0], TRect{0, 0, 30, 2}));
    ASSERT_EQ(p.frames.size(), 1u);
    EXPECT_TRUE(SameRect(p.frames[0], TRect{0, 2, 30, 20}));

    TCanvasOnDib strip(30, 4);
    ViewParams sides;
    sides.Color = clBlue;
    // The last argument is the indent at either end. Of 30 columns, 0 to 4 and 25 to 29 show the
    // blue of the side parameters and 5 to 24 the red of the strip.
    p.DrawFooterStrip(&strip.canvas, TRect{0, 0, 30, 4}, sides, clRed, 5);
    for (int x = 0; x < 30; ++x)
        EXPECT_TRUE(Is(strip.dib.At(x, 2), x < 5 || x >= 25 ? Blue : Red)) << x;

    TCanvasOnDib background(10, 10);
    p.DrawFooterBackground(&background.canvas, TRect{2, 2, 8, 8}, sides);
    EXPECT_TRUE(Is(background.dib.At(2, 2), Blue));
    // Pixel (8, 8) is the first one past the rectangle's exclusive right and bottom edges.
    EXPECT_TRUE(IsWhite(background.dib.At(8, 8)));
}

// ---------------------------------------------------------------------------
// Sort marks
// ---------------------------------------------------------------------------

TEST(PainterSortMarks, EdgesAndBaseTakeTheirColours) {
    TTestPainter p;  // SortMarkSize 8 x 7
    struct TCase {
        bool ascending;
        TPoint light[2];
        TPoint dark[2];
    };
    // The mark of 8 x 7 is centred in 20 x 20: it starts at column (20 - 8) / 2 = 6 and row (20 -
    // 7) / 2 = 6, and so covers columns 6 to 13 and rows 6 to 12. The points below follow from
    // that box.
    const TCase cases[] = {
        // Base (10, 12) and the right edge's start (13, 11) light; apex and left edge dark.
        {true, {{10, 12}, {13, 11}}, {{9, 6}, {6, 12}}},
        // Pointing down the base is dark; the right edge (13, 7) to (10, 12) light.
        {false, {{13, 7}, {10, 12}}, {{10, 6}, {9, 12}}},
    };
    for (const TCase& c : cases) {
        TCanvasOnDib dib(20, 20);
        // The first colour, blue, is for the dark edges and the second, red, for the light ones.
        p.DrawSortTriangle(&dib.canvas, TRect{0, 0, 20, 20}, clBlue, clRed, c.ascending);
        for (const TPoint& pt : c.light) EXPECT_TRUE(Is(dib.dib.At(pt.x, pt.y), Red)) << c.ascending << pt.x << "," << pt.y;
        for (const TPoint& pt : c.dark) EXPECT_TRUE(Is(dib.dib.At(pt.x, pt.y), Blue)) << c.ascending << pt.x << "," << pt.y;
        EXPECT_TRUE(IsWhite(dib.dib.At(9, 9))) << c.ascending;  // the outline only
    }
}

TEST(PainterSortMarks, SummaryMarkHasABarOverALowerTriangle) {
    TTestPainter p;  // SummarySortMarkSize 8 x 9: a triangle 7 high
    // With equal colours the bar is a single row. A second row in the light colour is drawn only
    // if that colour differs from the dark one, which the two checks of pixel (9, 1) establish.
    for (const bool sameColours : {false, true}) {
        TCanvasOnDib dib(20, 20);
        p.DrawSummarySortTriangle(&dib.canvas, TRect{0, 0, 20, 20}, clBlue, sameColours ? clBlue : clRed, true);
        // The bar is as wide as the mark, 8 pixels from column 6 to 13, and lies in the top row of
        // the rectangle.
        for (int x = 0; x < 20; ++x) EXPECT_EQ(Is(dib.dib.At(x, 0), Blue), x >= 6 && x <= 13) << x;
        EXPECT_EQ(Is(dib.dib.At(9, 1), Red), !sameColours);
        EXPECT_EQ(IsWhite(dib.dib.At(9, 1)), sameColours);
        // Apex two rows lower than a plain mark's: row 8.
        EXPECT_TRUE(Is(dib.dib.At(9, 8), Blue));
        EXPECT_TRUE(IsWhite(dib.dib.At(9, 7)));
        // The triangle begins at row 8 and is 7 rows high, so its base is row 14. The base of an
        // ascending mark takes the light colour, which is blue when both colours are the same.
        EXPECT_TRUE(Is(dib.dib.At(10, 14), sameColours ? Blue : Red));
    }
}

// ---------------------------------------------------------------------------
// Indicators
// ---------------------------------------------------------------------------

TEST(PainterIndicators, RowIndicatorImageIsCentredAndKindZeroDrawsNothing) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib none(20, 20);
    p.DrawRowIndicatorImage(&none.canvas, TRect{0, 0, 20, 20}, 0);
    EXPECT_TRUE(SamePixels(none.dib, TCanvasOnDib(20, 20).dib, 20, 20));

    TImageList* images = IndicatorImages();
    // The list is dereferenced in the loop below, so a null pointer must stop the test here.
    ASSERT_NE(images, nullptr);
    for (int kind = 1; kind <= 6; ++kind) {
        TCanvasOnDib drawn(20, 20), expected(20, 20);
        p.DrawRowIndicatorImage(&drawn.canvas, TRect{0, 0, 20, 20}, kind);
        // Kinds count from 1 and images from 0, hence kind - 1. The position repeats the centring
        // expected of the painter: half of what the image leaves free of the 20 pixels in each
        // direction.
        images->Draw(&expected.native, (20 - images->Width()) / 2, (20 - images->Height()) / 2, kind - 1);
        EXPECT_TRUE(SamePixels(drawn.dib, expected.dib, 20, 20)) << kind;
        // The comparison before this one would also hold if neither call drew anything; a
        // difference from the blank canvas rules that out.
        EXPECT_FALSE(SamePixels(drawn.dib, none.dib, 20, 20)) << kind;
    }
}

TEST(PainterIndicators, HeaderAndCellFillTheBackgroundAndDrawTheImage) {
    TPainterColors colors;
    TTestPainter p;  // frame width 1, all header sides
    for (const bool cell : {false, true}) {
        TCanvasOnDib dib(20, 20), image(20, 20);
        if (cell)
            p.DrawIndicatorCell(&dib.canvas, TRect{0, 0, 20, 20}, 1, clLime, TcxCustomDrawCellEvent());
        else
            p.DrawIndicatorHeader(&dib.canvas, TRect{0, 0, 20, 20}, bLeft, 1, clLime, TcxCustomDrawCellEvent());
        // The same image alone on white serves as a stencil: where it is not white, a pixel
        // belongs to the image.
        p.DrawRowIndicatorImage(&image.canvas, TRect{0, 0, 20, 20}, 1);
        EXPECT_TRUE(IsWhite(dib.dib.At(0, 0))) << cell;  // the frame width stays out of the content
        EXPECT_TRUE(Is(dib.dib.At(1, 1), Lime)) << cell;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (!IsWhite(image.dib.At(x, y))) {
                    // At the stencil's pixels the cell must show the image's exact colour, which
                    // proves that the lime background was painted first and the image over it.
                    // White stencil pixels are skipped, as they may be image or ground.
                    ASSERT_TRUE(Near(dib.dib.At(x, y), image.dib.At(x, y), 0)) << cell << " " << x << "," << y;
                }
    }
}

TEST(PainterIndicators, CustomizationMarkLinesAndDots) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib dib(20, 20);
    p.DrawCustomizationMark(&dib.canvas, TRect{0, 0, 20, 20}, clRed);
    // Starts at column 4 because column 3 holds the dots, which the loop after this one checks.
    for (int y = 0; y < 20; ++y)
        for (int x = 4; x < 20; ++x) {
            // Five lines on alternate rows from 5 to 13, each 12 pixels long from column 5 to 16.
            const bool line = (y == 5 || y == 7 || y == 9 || y == 11 || y == 13) && x >= 5 && x <= 16;
            EXPECT_EQ(Is(dib.dib.At(x, y), Red), line) << x << "," << y;
        }
    // Dots stand before the first, third and fifth line only, at rows 5, 9 and 13. Column 4
    // separates them from the lines.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(Is(dib.dib.At(3, y), Red), y == 5 || y == 9 || y == 13) << y;
    EXPECT_TRUE(IsWhite(dib.dib.At(4, 5)));
}

TEST(PainterHeaders, PlainAndEmptyHeadersFillWithTheirBackground) {
    TPainterColors colors;
    TTestPainter p;
    TCanvasOnDib plain(20, 10), empty(20, 10);
    // Each of the two headers is filled inside its frame width of 1, so pixel (5, 5) shows the
    // background and the outermost pixels stay white.
    p.DrawPlainHeader(&plain.canvas, TRect{0, 0, 20, 10}, clRed, TcxCustomDrawCellEvent());
    p.DrawEmptyHeader(&empty.canvas, TRect{0, 0, 20, 10});
    EXPECT_TRUE(Is(plain.dib.At(5, 5), Red));
    EXPECT_TRUE(IsWhite(plain.dib.At(0, 0)));
    EXPECT_TRUE(Is(empty.dib.At(5, 5), FaceRgb));  // DefaultColor42
    EXPECT_TRUE(IsWhite(empty.dib.At(19, 9)));
}

// ---------------------------------------------------------------------------
// Filter button and glyph
// ---------------------------------------------------------------------------

TEST(PainterFilter, GlyphColourByStateAndActivity) {
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        TcxButtonState state;
        bool active;
        TColor expected;
    };
    // A hot glyph has one colour whether or not the filter is active, and so has a disabled one.
    // In the default, normal and pressed states the activity decides. A TColor holds blue in its
    // high byte, so 0xFF2600 is a blue with a little green, not an orange.
    const TCase cases[] = {
        {cxbsDefault, true, static_cast<TColor>(0xFF2600)},  {cxbsDefault, false, static_cast<TColor>(0x909090)},
        {cxbsNormal, true, static_cast<TColor>(0xFF2600)},   {cxbsNormal, false, static_cast<TColor>(0x909090)},
        {cxbsPressed, true, static_cast<TColor>(0xFF2600)},  {cxbsPressed, false, static_cast<TColor>(0x909090)},
        {cxbsHot, true, static_cast<TColor>(0x303030)},      {cxbsHot, false, static_cast<TColor>(0x303030)},
        {cxbsDisabled, true, static_cast<TColor>(0x909090)}, {cxbsDisabled, false, static_cast<TColor>(0x909090)},
    };
    for (const TCase& c : cases) EXPECT_EQ(p.FilterGlyphColor(c.state, c.active), c.expected) << c.state << c.active;
}

TEST(PainterFilter, GlyphOutlineAndButtonFrame) {
    TcxCustomLookAndFeelPainter p;
    // The glyph colours again, this time with red first: 0xFF2600 as a TColor is RGB(0x00, 0x26,
    // 0xFF).
    const COLORREF hot = RGB(0x30, 0x30, 0x30), active = RGB(0x00, 0x26, 0xFF);
    TCanvasOnDib glyph(10, 10);
    p.DrawFilterGlyph(&glyph.canvas, TRect{0, 0, 10, 10}, cxbsHot, false);
    for (const TPoint pt : {TPoint{2, 2}, TPoint{7, 2}, TPoint{5, 7}, TPoint{2, 4}, TPoint{4, 7}})
        EXPECT_TRUE(Is(glyph.dib.At(pt.x, pt.y), hot)) << pt.x << "," << pt.y;
    // The first two points lie within the outline, the other three directly beside it: left and
    // right of the top edge, which spans columns 2 to 7, and below the tip in row 7.
    for (const TPoint pt : {TPoint{4, 3}, TPoint{3, 3}, TPoint{1, 2}, TPoint{8, 2}, TPoint{5, 8}})
        EXPECT_TRUE(IsWhite(glyph.dib.At(pt.x, pt.y))) << pt.x << "," << pt.y;

    TCanvasOnDib button(10, 10);
    p.DrawFilterButton(&button.canvas, TRect{0, 0, 10, 10}, cxbsNormal, true);
    // The frame and the glyph share the colour for the state, so the corners and the tip at (5, 7)
    // are all compared with the active colour.
    EXPECT_TRUE(Is(button.dib.At(0, 0), active));
    EXPECT_TRUE(Is(button.dib.At(9, 9), active));
    EXPECT_TRUE(Is(button.dib.At(5, 7), active));
    EXPECT_TRUE(IsWhite(button.dib.At(1, 1)));  // outline only
    EXPECT_EQ(button.canvas.GetBrush()->Style(), bsSolid);
}

// ---------------------------------------------------------------------------
// Popup borders, hints and list popups
// ---------------------------------------------------------------------------

TEST(PainterPopups, BorderRingsAndShrinkByStyle) {
    TPainterColors colors;
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        int style;
        bool active;
        // How far DrawPopupBorder moves each side of the rectangle inward, which need not equal
        // the number of rings it paints.
        int shrink;
        std::vector<COLORREF> topLeftRings, bottomRightRings;  // rings from the outside in
    };
    // Style 0 and the unknown style 7 paint nothing and still take 1 pixel off each side. For
    // style 2 the active flag alters the two inner rings: the inactive border colour then gives
    // way to the face, and the innermost ring becomes shadow and highlight.
    const TCase cases[] = {
        {0, true, 1, {}, {}},
        {1, true, 1, {TextRgb}, {TextRgb}},
        {2, true, 4, {LightRgb, HighlightRgb, InactiveBorderRgb, FaceRgb}, {DkShadowRgb, ShadowRgb, InactiveBorderRgb, FaceRgb}},
        {2, false, 4, {LightRgb, HighlightRgb, FaceRgb, ShadowRgb}, {DkShadowRgb, ShadowRgb, FaceRgb, HighlightRgb}},
        {3, true, 2, {LightRgb, HighlightRgb}, {DkShadowRgb, ShadowRgb}},
        {7, true, 1, {}, {}},
    };
    for (const TCase& c : cases) {
        TCanvasOnDib dib(20, 20);
        TRect r{0, 0, 20, 20};
        // The rectangle goes in as the outer bounds and comes back as the space inside the border,
        // so it has to be a fresh variable for each case.
        p.DrawPopupBorder(&dib.canvas, r, c.active, c.style);
        EXPECT_TRUE(SameRect(r, TRect{c.shrink, c.shrink, 20 - c.shrink, 20 - c.shrink})) << c.style;
        const int rings = static_cast<int>(c.topLeftRings.size());
        for (int i = 0; i < rings; ++i) {
            // Ring i lies i pixels from the left and top edges and at 19 - i from the right and
            // bottom ones: for style 3, ring 1 is column 1 on the left and column 18 on the right.
            // The probes sit at 10, halfway along each side, away from the corners where two
            // colours meet.
            EXPECT_TRUE(Is(dib.dib.At(i, 10), c.topLeftRings[i])) << c.style << " ring " << i;
            EXPECT_TRUE(Is(dib.dib.At(10, i), c.topLeftRings[i])) << c.style << " ring " << i;
            EXPECT_TRUE(Is(dib.dib.At(19 - i, 10), c.bottomRightRings[i])) << c.style << " ring " << i;
            EXPECT_TRUE(Is(dib.dib.At(10, 19 - i), c.bottomRightRings[i])) << c.style << " ring " << i;
        }
        // The first pixel inside the rings must be untouched, so the border does not fill its
        // interior. Without any rings this is the corner (0, 0).
        EXPECT_TRUE(IsWhite(dib.dib.At(rings, rings))) << c.style;
    }
}

TEST(PainterPopups, ScreenTipWindowAndSeparator) {
    TPainterColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib tip(20, 12);
    p.DrawScreenTipWindow(&tip.canvas, TRect{0, 0, 20, 12});
    EXPECT_TRUE(Is(tip.dib.At(10, 0), WindowFrameRgb));
    EXPECT_TRUE(Is(tip.dib.At(0, 6), WindowFrameRgb));
    EXPECT_TRUE(Is(tip.dib.At(19, 6), WindowFrameRgb));
    EXPECT_TRUE(Is(tip.dib.At(10, 11), WindowFrameRgb));
    EXPECT_TRUE(Is(tip.dib.At(10, 6), InfoBkRgb));
    EXPECT_TRUE(Is(tip.dib.At(2, 2), InfoBkRgb));
    EXPECT_EQ(tip.canvas.GetBrush()->Style(), bsSolid);

    TCanvasOnDib separator(10, 6);
    // On the DIB's own white the separator's white row could not be told from a row that was never
    // painted, so the ground is made blue first.
    separator.canvas.FillRect(TRect{0, 0, 10, 6}, clBlue);
    p.DrawScreenTipSeparator(&separator.canvas, TRect{0, 1, 10, 5});
    // The separator sits at the top of its rectangle: row 1 is the frame colour, row 2 white, and
    // row 3 still shows the blue although it is inside the rectangle.
    for (int x = 0; x < 10; ++x) {
        EXPECT_TRUE(Is(separator.dib.At(x, 0), Blue)) << x;
        EXPECT_TRUE(Is(separator.dib.At(x, 1), WindowFrameRgb)) << x;
        EXPECT_TRUE(IsWhite(separator.dib.At(x, 2))) << x;
        EXPECT_TRUE(Is(separator.dib.At(x, 3), Blue)) << x;
    }
}

TEST(PainterListPopups, BorderSelectionAndSeparator) {
    TPainterColors colors;
    TcxCustomLookAndFeelPainter p;
    for (const bool raised : {false, true}) {
        TCanvasOnDib dib(20, 20);
        p.DrawListPopupBorder(&dib.canvas, TRect{0, 0, 20, 20}, raised);
        // A raised popup has two rings, light and highlight on the left, dark shadow and shadow on
        // the right, with the menu colour starting at pixel (2, 2). A flat one has no ring, so the
        // menu colour reaches the corners.
        if (raised) {
            EXPECT_TRUE(Is(dib.dib.At(0, 10), LightRgb));
            EXPECT_TRUE(Is(dib.dib.At(1, 10), HighlightRgb));
            EXPECT_TRUE(Is(dib.dib.At(19, 10), DkShadowRgb));
            EXPECT_TRUE(Is(dib.dib.At(18, 10), ShadowRgb));
            EXPECT_TRUE(Is(dib.dib.At(2, 2), MenuRgb));
        } else {
            EXPECT_TRUE(Is(dib.dib.At(0, 0), MenuRgb));
            EXPECT_TRUE(Is(dib.dib.At(19, 19), MenuRgb));
        }
    }
    TCanvasOnDib selection(10, 10);
    p.DrawListPopupSelection(&selection.canvas, TRect{1, 1, 9, 9}, TRect{});
    EXPECT_TRUE(Is(selection.dib.At(1, 1), MenuHighlightRgb));
    EXPECT_TRUE(IsWhite(selection.dib.At(0, 0)));

    struct TCase {
        TRect rect;
        int shadowRow;
    };
    // The separator is two rows centred in its rectangle: for rows 0 to 10 it starts at (10 - 2) /
    // 2 = 4, for 3 to 8 at 3 + (5 - 2) / 2 = 4 with the half dropped, and a rectangle just 2 high
    // begins at row 0.
    for (const TCase& c : {TCase{{0, 0, 10, 10}, 4}, TCase{{0, 3, 10, 8}, 4}, TCase{{0, 0, 10, 2}, 0}}) {
        TCanvasOnDib dib(10, 10);
        p.DrawListPopupSeparator(&dib.canvas, c.rect, TRect{});
        for (int y = 0; y < 10; ++y) {
            // The shadow row comes first and the highlight row directly beneath it, which looks
            // like a groove. The remaining rows, inside the rectangle or not, stay white.
            const COLORREF expected = y == c.shadowRow ? ShadowRgb : y == c.shadowRow + 1 ? HighlightRgb : RGB(255, 255, 255);
            EXPECT_TRUE(Is(dib.dib.At(5, y), expected)) << c.rect.top << " row " << y;
        }
    }
}

// ---------------------------------------------------------------------------
// Scroll-bar parts and size grips
// ---------------------------------------------------------------------------

TEST(PainterScrollBars, ArrowDirectionOfEachPart) {
    struct TCase {
        bool horizontal;
        TcxScrollBarPart part;
        TcxArrowDirection expected;
    };
    // Only sbpLineUp yields adUp or adLeft. The other parts listed fall to adDown or adRight,
    // including ones that carry no arrow, such as sbpPageUp and sbpNone.
    const TCase cases[] = {
        {false, sbpLineUp, adUp},    {false, sbpLineDown, adDown},  {false, sbpThumbnail, adDown},
        {false, sbpNone, adDown},    {true, sbpLineUp, adLeft},     {true, sbpLineDown, adRight},
        {true, sbpPageDown, adRight}, {true, sbpPageUp, adRight},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TcxCustomLookAndFeelPainter::ArrowDirectionOfPart(c.horizontal, c.part), c.expected)
            << c.horizontal << " " << c.part;
}

TEST(PainterScrollBars, BackgroundAndArrowsReachPaintScrollBarPart) {
    TTestPainter p;
    TCanvasOnDib dib(10, 10);
    const TRect r{1, 2, 8, 9};
    p.DrawScrollBarBackground(&dib.canvas, r, true);
    p.DrawScrollBarBackground(&dib.canvas, r, false);
    struct TCase {
        TcxArrowDirection direction;
        TcxButtonState state;
        bool horizontal;
        TcxScrollBarPart part;
    };
    // The reverse of the mapping tested above: the direction alone settles both whether the bar is
    // horizontal and which line button is meant, and the state is passed through.
    const TCase arrows[] = {
        {adUp, cxbsHot, false, sbpLineUp},
        {adDown, cxbsPressed, false, sbpLineDown},
        {adLeft, cxbsNormal, true, sbpLineUp},
        {adRight, cxbsDisabled, true, sbpLineDown},
    };
    for (const TCase& c : arrows) p.DrawScrollBarArrow(&dib.canvas, r, c.direction, c.state);
    // Two backgrounds and four arrows make six calls. The indexes used below need all of them to
    // be there, hence an ASSERT.
    ASSERT_EQ(p.partCalls.size(), 6u);
    for (int i = 0; i < 2; ++i) {
        // The horizontal background was requested first. Each background arrives as sbpPageUp in
        // the normal state with the rectangle unchanged.
        EXPECT_EQ(p.partCalls[i].horizontal, i == 0);
        EXPECT_EQ(p.partCalls[i].part, sbpPageUp);
        EXPECT_EQ(p.partCalls[i].state, cxbsNormal);
        EXPECT_TRUE(SameRect(p.partCalls[i].rect, r));
    }
    for (int i = 0; i < 4; ++i) {
        // Entries 0 and 1 belong to the backgrounds, so arrow i is entry 2 + i.
        const TTestPainter::TPartCall& call = p.partCalls[2 + i];
        EXPECT_EQ(call.horizontal, arrows[i].horizontal) << i;
        EXPECT_EQ(call.part, arrows[i].part) << i;
        EXPECT_EQ(call.state, arrows[i].state) << i;
        EXPECT_TRUE(SameRect(call.rect, r)) << i;
    }
}

TEST(PainterScrollBars, GripSizeIsTheScrollBarsSize) {
    TcxCustomLookAndFeelPainter p;
    TSize grip{}, area{};
    p.GripSize(grip);
    p.SizeGripAreaSize(0, area);
    // The width comes from the vertical scroll bar and the height from the horizontal one, since
    // the grip fills the corner where the two meet.
    EXPECT_EQ(grip.cx, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(grip.cy, GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(area.cx, grip.cx);
    EXPECT_EQ(area.cy, grip.cy);
}

TEST(PainterScrollBars, SizeGripIsTheSystemsTurnedTowardItsCorner) {
    TcxCustomLookAndFeelPainter p;
    // Unequal sides, so that exchanging width and height, or flipping along the wrong axis,
    // changes the picture.
    const int w = 17, h = 15;
    TCanvasOnDib plain(w, h);
    p.DrawSizeGrip(&plain.canvas, TRect{0, 0, w, h});
    TCanvasOnDib system(w, h);
    RECT r{0, 0, w, h};
    // Windows draws the reference itself, so the test needs no picture of its own and holds for
    // whichever look the system has.
    DrawFrameControl(system.dib.DC(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // The turned grips below are compared with this drawing, so it must be right before they can
    // mean anything.
    ASSERT_TRUE(SamePixels(plain.dib, system.dib, w, h));

    struct TCase {
        TcxCorner corner;
        bool flipX, flipY;
    };
    const TCase cases[] = {{coBottomRight, false, false},
                           {coTopLeft, true, true},
                           {coTopRight, false, true},
                           {coBottomLeft, true, false}};
    for (const TCase& c : cases) {
        // Four pixels larger than the grip in each direction, which leaves a margin of 2 all
        // round. The corner probes at the end look there for anything drawn beyond the rectangle.
        TCanvasOnDib turned(w + 4, h + 4);
        p.DrawSizeGripAtCorner(&turned.canvas, TRect{2, 2, 2 + w, 2 + h}, c.corner, clNone);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The pixel of the plain grip that should have ended up at (x, y). For coTopLeft,
                // x = 0 and y = 0 give sx = 16 and sy = 14, the plain grip's bottom-right pixel.
                const int sx = c.flipX ? w - 1 - x : x, sy = c.flipY ? h - 1 - y : y;
                ASSERT_TRUE(Near(turned.dib.At(2 + x, 2 + y), plain.dib.At(sx, sy), 0))
                    << c.corner << " " << x << "," << y;
            }
        EXPECT_TRUE(IsWhite(turned.dib.At(0, 0))) << c.corner;
        EXPECT_TRUE(IsWhite(turned.dib.At(w + 3, h + 3))) << c.corner;
    }
}

TEST(PainterScrollBars, MirroredToCornerTurnsThePictureOverTheBackground) {
    // The procedure sets only the bottom-right pixel of what it is given.
    const TcxDrawProc corner = [](TcxCanvas* canvas, const TRect& rect) {
        // A single pixel in the bottom-right corner suffices to follow the mirroring, since after
        // turning it stands in the corner that was asked for.
        canvas->SetPixel(rect.right - 1, rect.bottom - 1, clRed);
    };
    struct TCase {
        TcxCorner corner;
        TPoint expected;
    };
    // Positions count from the rectangle's own corner. The rectangle {1, 1, 11, 7} is 10 x 6, so
    // its bottom-right pixel is (9, 5).
    const TCase cases[] = {{coBottomRight, {9, 5}}, {coTopLeft, {0, 0}}, {coTopRight, {9, 0}}, {coBottomLeft, {0, 5}}};
    for (const TCase& c : cases)
        for (const TColor back : {clNone, clBlue}) {
            TCanvasOnDib dib(12, 8);
            dib.canvas.FillRect(TRect{0, 0, 12, 8}, clLime);
            SetPixel(dib.dib.DC(), 1, 1, RGB(1, 2, 3));  // a background pixel to keep
            DrawMirroredToCorner(&dib.canvas, TRect{1, 1, 11, 7}, back, corner, c.corner);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) {
                    // The expected colour is built up as the layers are: lime around, blue inside
                    // if a background was given, the kept pixel if none was, and red last. The
                    // order matters for coTopLeft, where the red pixel falls on (1, 1), the very
                    // pixel that is otherwise kept.
                    COLORREF expected = Lime;
                    const bool inside = x >= 1 && x < 11 && y >= 1 && y < 7;
                    if (inside && back != clNone) expected = Blue;
                    if (x == 1 && y == 1 && back == clNone) expected = RGB(1, 2, 3);
                    if (x == 1 + c.expected.x && y == 1 + c.expected.y) expected = Red;
                    ASSERT_TRUE(Is(dib.dib.At(x, y), expected))
                        << c.corner << " " << back << " at " << x << "," << y;
                }
        }
    // Without a procedure only the background is repainted.
    TCanvasOnDib dib(12, 8);
    DrawMirroredToCorner(&dib.canvas, TRect{1, 1, 11, 7}, clBlue, TcxDrawProc(), coTopLeft);
    EXPECT_TRUE(Is(dib.dib.At(1, 1), Blue));
    EXPECT_TRUE(Is(dib.dib.At(10, 6), Blue));
    EXPECT_TRUE(IsWhite(dib.dib.At(11, 7)));
    TCanvasOnDib kept(12, 8);
    DrawMirroredToCorner(&kept.canvas, TRect{1, 1, 11, 7}, clNone, TcxDrawProc(), coTopRight);
    EXPECT_TRUE(SamePixels(kept.dib, TCanvasOnDib(12, 8).dib, 12, 8));
    // An empty rectangle draws nothing.
    DrawMirroredToCorner(&kept.canvas, TRect{5, 5, 5, 9}, clBlue, corner, coBottomRight);
    EXPECT_TRUE(SamePixels(kept.dib, TCanvasOnDib(12, 8).dib, 12, 8));
}

// ---------------------------------------------------------------------------
// Popup panels and frames
// ---------------------------------------------------------------------------

TEST(PainterPopupPanel, LayoutByCornerAndParts) {
    TcxCustomLookAndFeelPainter p;
    TSize grip{};
    p.GripSize(grip);
    const TRect bounds{0, 0, 200, 100}, borders{4, 4, 4, 4};
    struct TCase {
        TcxCorner corner;
        TRect panelBorders;
        bool showClose, showGrip;
        TRect client, panel, grip, close;
    };
    // In the first row the panel takes 24 from the bottom, 96 - 24 = 72. The grip keeps 2 pixels
    // from the panel's outer corner, 196 - 2 = 194 and 96 - 2 = 94. The 14 x 15 close button goes
    // to the opposite end and is centred below the panel's top border: 73 + (23 - 15) / 2 = 77.
    // For a top corner the panel lies above the client area.
    const TCase cases[] = {
        {coBottomRight, {0, 1, 0, 0}, true, true, {4, 4, 196, 72}, {4, 72, 196, 96},
         {194 - grip.cx, 94 - grip.cy, 194, 94}, {8, 77, 22, 92}},
        {coBottomLeft, {0, 1, 0, 0}, true, true, {4, 4, 196, 72}, {4, 72, 196, 96},
         {6, 94 - grip.cy, 6 + grip.cx, 94}, {177, 77, 191, 92}},
        {coTopLeft, {0, 0, 0, 1}, true, true, {4, 28, 196, 96}, {4, 4, 196, 28},
         {6, 6, 6 + grip.cx, 6 + grip.cy}, {177, 8, 191, 23}},
        {coTopRight, {0, 0, 0, 1}, true, false, {4, 28, 196, 96}, {4, 4, 196, 28}, {0, 0, 0, 0}, {8, 8, 22, 23}},
        {coTopRight, {0, 0, 0, 1}, false, true, {4, 28, 196, 96}, {4, 4, 196, 28},
         {194 - grip.cx, 6, 194, 6 + grip.cy}, {0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        // The grip and close rectangles start with a value that is not empty, so the cases without
        // a grip or close button show that the layout clears them and does not merely leave them
        // alone.
        TRect client = bounds, panel{}, gripRect{1, 1, 2, 2}, close{1, 1, 2, 2};
        p.LayoutPopupPanel(client, panel, gripRect, close, c.corner, borders, c.panelBorders, 24, c.showClose,
                           c.showGrip);
        EXPECT_TRUE(SameRect(client, c.client)) << c.corner;
        EXPECT_TRUE(SameRect(panel, c.panel)) << c.corner;
        EXPECT_TRUE(SameRect(gripRect, c.grip)) << c.corner;
        EXPECT_TRUE(SameRect(close, c.close)) << c.corner;
    }
    // Height 0 takes the tallest of the scroll bar, the grip and the close button.
    TRect client = bounds, panel{}, gripRect{}, close{};
    p.LayoutPopupPanel(client, panel, gripRect, close, coBottomRight, TRect{}, TRect{}, 0, false, false);
    // The three candidates are the scroll bar's height plus 3, the grip's plus 4 and the close
    // button's 15 plus 6. They count although neither grip nor button is shown in this call, so
    // the height does not change with what the panel displays.
    const int expected = std::max({GetSystemMetrics(SM_CYHSCROLL) + 3, static_cast<int>(grip.cy) + 4, 15 + 6});
    EXPECT_EQ(panel.bottom - panel.top, expected);
    EXPECT_EQ(client.bottom, 100 - expected);
}

// A borderless popup whose non-client area is a frame `border` wide on every
// side and a panel `panel` high at the bottom; it paints neither part itself.
struct TFramedPopup {
    static constexpr int Width = 200, Height = 120;
    // Set in the constructor's initialiser list, thus before CreateWindowExW, because the window
    // procedure already reads them while the window is being created.
    int border, panel;
    HWND handle = nullptr;

    static LRESULT CALLBACK WindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null until WM_NCCREATE has stored the pointer. Windows can send messages before that
        // one, so a branch that uses self has to allow for it.
        auto* self = reinterpret_cast<TFramedPopup*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        switch (message) {
            case WM_NCCREATE:
                // The create parameter is the this pointer given to CreateWindowExW. From here on
                // the window refers to the object, which therefore must neither move nor end
                // before the window does.
                SetWindowLongPtrW(wnd, GWLP_USERDATA,
                                  reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
                // FALSE would make CreateWindowExW give up and return null.
                return TRUE;
            case WM_NCCALCSIZE: {
                // Depending on wParam, lParam points to a single RECT or to NCCALCSIZE_PARAMS; as
                // the latter begins with its RECT array, the same cast serves both.
                RECT* r = reinterpret_cast<RECT*>(lParam);
                if (self != nullptr) {
                    // Negative amounts shrink the rectangle. With border 4 and panel 24 the 200 x
                    // 120 window keeps a client area of columns 4 to 195 and rows 4 to 91, the
                    // numbers the capture test probes.
                    InflateRect(r, -self->border, -self->border);
                    r->bottom -= self->panel;
                }
                return 0;
            }
            // Default handling is cut off here and for WM_NCACTIVATE, so that the system does not
            // draw over the non-client area and what a capture shows there comes from the painter.
            case WM_NCPAINT: return 0;
            // TRUE lets the change of activation go ahead; for an inactive window FALSE would
            // prevent it.
            case WM_NCACTIVATE: return TRUE;
            // A non-zero answer says that the background is taken care of; WM_PAINT then fills it
            // with white.
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(wnd, &ps);
                // A stock brush belongs to the system and needs no deleting, so repeated painting
                // adds no handle.
                FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                EndPaint(wnd, &ps);
                return 0;
            }
        }
        return DefWindowProcW(wnd, message, wParam, lParam);
    }

    TFramedPopup(int borderWidth, int panelHeight) : border(borderWidth), panel(panelHeight) {
        // A static local is initialised once, so the class is registered by the first popup and
        // shared by later ones. A second registration under the same name in this module would
        // fail.
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &TFramedPopup::WindowProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"PainterFramedPopup";
            return RegisterClassW(&wc);
        }();
        (void)atom;
        // Captures are taken from the screen, so the window is topmost to stay uncovered. The
        // no-activate style here and SW_SHOWNOACTIVATE below keep it from taking the focus.
        handle = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"PainterFramedPopup", L"",
                                 WS_POPUP, 40, 40, Width, Height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
        ShowWindow(handle, SW_SHOWNOACTIVATE);
        // Sends WM_PAINT at once without waiting for a message loop, which the tests do not run.
        // The client area is thus white before the first capture.
        UpdateWindow(handle);
    }
    ~TFramedPopup() { DestroyWindow(handle); }
    // A copy would hold the same window handle and destroy the window a second time, while the
    // window would go on pointing at the original.
    TFramedPopup(const TFramedPopup&) = delete;
    TFramedPopup& operator=(const TFramedPopup&) = delete;
};

// Close buttons in a colour of their state; the grip a 3 x 3 square in the
// corner of the rectangle it is given.
struct TFramePainter : TcxCustomLookAndFeelPainter {
    void DrawSmallCloseButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override {
        // Three states, three colours: the capture then reveals from one pixel which state
        // DrawPopupWindowFrame chose for the button.
        canvas->FillRect(rect, state == cxbsPressed ? clYellow : state == cxbsHot ? clLime : clBlue);
    }
    void DrawSizeGrip(TcxCanvas* canvas, const TRect& rect) override {
        canvas->FillRect(TRect{rect.right - 3, rect.bottom - 3, rect.right, rect.bottom}, clFuchsia);
    }
};

TEST(PainterPopupPanel, WindowFramePanelGripAndCloseButton) {
    TPainterColors colors;
    TFramePainter p;
    TFramedPopup popup(4, 24);
    RECT windowRect{};
    GetWindowRect(popup.handle, &windowRect);
    // Starting from the window's screen rectangle puts the whole layout, including the grip and
    // close rectangles, in screen coordinates. DrawPopupWindowFrame receives them in that form.
    TRect client = windowRect, panel{}, grip{}, close{};
    p.LayoutPopupPanel(client, panel, grip, close, coBottomRight, TRect{4, 4, 4, 4}, TRect{0, 1, 0, 0}, 24, true,
                       true);
    // A capture counts pixels from the window's own corner, so the window's screen position is
    // taken off the rectangles before they are used for probing.
    const TRect gripInWindow = RectOffset(grip, windowRect.left, windowRect.top, false);
    const TRect closeInWindow = RectOffset(close, windowRect.left, windowRect.top, false);
    struct TCase {
        bool hot, down;
        COLORREF button;
    };
    // Only hot and down together give the pressed button, yellow. Down without hot, with the mouse
    // button held but the pointer elsewhere, looks the same as hot alone.
    const TCase cases[] = {{false, false, Blue}, {true, false, Lime}, {false, true, Lime}, {true, true, RGB(255, 255, 0)}};
    for (const TCase& c : cases) {
        p.DrawPopupWindowFrame(popup.handle, c.hot, c.down, coBottomRight, close, grip, clRed);
        // Captured in each round after the frame is drawn. The window itself is not repainted in
        // between, so each round also shows that the new button state covers the one before.
        const TWindowCapture shot = CaptureWindow(popup.handle);
        // The frame, 4 wide, and the panel's separating line at the client's bottom.
        for (const TPoint pt : {TPoint{0, 0}, TPoint{3, 50}, TPoint{196, 50}, TPoint{100, 119}, TPoint{100, 92}})
            EXPECT_TRUE(Near(RgbOf(shot.Pixel(pt.x, pt.y)), RgbOf(Red), 0)) << pt.x << "," << pt.y;
        EXPECT_TRUE(IsWhite(RgbOf(shot.Pixel(4, 50))));     // the client area is the window's own
        // Row 91 is the last of the client area, 120 - 4 - 24 = 92 being the first below it, where
        // the separating line was just found.
        EXPECT_TRUE(IsWhite(RgbOf(shot.Pixel(100, 91))));
        EXPECT_TRUE(Near(RgbOf(shot.Pixel(100, 105)), RgbOf(FaceRgb), 0));  // the panel inside
        EXPECT_TRUE(Near(RgbOf(shot.Pixel(closeInWindow.left + 2, closeInWindow.top + 2)), RgbOf(c.button), 0))
            << c.hot << c.down;
        EXPECT_TRUE(Near(RgbOf(shot.Pixel(gripInWindow.right - 1, gripInWindow.bottom - 1)), RgbOf(RGB(255, 0, 255)), 0));
        // The grip painter fills only 3 x 3 pixels in the bottom-right corner, so the opposite
        // corner of the grip rectangle shows the panel's face colour beneath.
        EXPECT_TRUE(Near(RgbOf(shot.Pixel(gripInWindow.left, gripInWindow.top)), RgbOf(FaceRgb), 0));
    }
    // The paint level is closed again.
    EXPECT_EQ(cxPaintCanvas()->Level(), 0);

    // A client area filling the window leaves no room for a frame.
    TFramedPopup bare(0, 0);
    // The empty close and grip rectangles go with a window that has no non-client area. All the
    // probed corners must keep the white of its client area.
    p.DrawPopupWindowFrame(bare.handle, false, false, coBottomRight, TRect{}, TRect{}, clRed);
    const TWindowCapture shot = CaptureWindow(bare.handle);
    for (const TPoint pt : {TPoint{0, 0}, TPoint{199, 119}, TPoint{0, 119}, TPoint{100, 119}})
        EXPECT_TRUE(IsWhite(RgbOf(shot.Pixel(pt.x, pt.y)))) << pt.x << "," << pt.y;
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(PainterHandles, CellsPopupsAndGripsLeaveNoHandleBehind) {
    TTestPainter p;
    TCanvasOnDib c(40, 24);
    const TRect r{0, 0, 40, 24};
    TFont font;
    const TcxCustomDrawCellEvent none;
    // Each operation captures by reference and draws on the one shared canvas, so an operation
    // must leave the canvas usable for the next. They run in this order, inside the measurement
    // below.
    const std::vector<std::function<void()>> operations = {
        [&] { p.DrawCellContent(&c.canvas, r, r, cxbsNormal, taCenter, vaCenter, true, true, L"Ab", &font, clRed, clBlue, none); },
        [&] { p.DrawHeader(&c.canvas, r, r, bLeft, cxBordersAll, cxbsHot, taLeftJustify, vaTop, false, false, L"Ab", &font, clRed, clBlue, none); },
        [&] { p.DrawHeaderPressed(&c.canvas, r); },
        [&] { p.DrawHeaderControlSection(&c.canvas, r, r, 0, cxBordersAll, cxbsDisabled, taCenter, vaCenter, false, false, L"Ab", &font, clRed, clBlue); },
        [&] { p.DrawFooterStrip(&c.canvas, r, ViewParams(), clRed, 4); },
        [&] { p.DrawFooterCell(&c.canvas, r, taLeftJustify, vaTop, false, L"Ab", &font, clRed, clBlue, none); },
        [&] { p.DrawFooterPanel(&c.canvas, r, cxBordersAll, ViewParams()); },
        [&] { p.DrawFooterBackground(&c.canvas, r, ViewParams()); },
        [&] { p.HeaderWidth(&c.canvas, cxBordersAll, L"Ab", &font); },
        [&] { p.DrawSortTriangle(&c.canvas, r, clRed, clBlue, true); },
        [&] { p.DrawSummarySortTriangle(&c.canvas, r, clRed, clBlue, false); },
        [&] {
            // A state cell's border can take its sides out of the canvas's clip region, as the
            // border test above shows. Saving and restoring the region keeps that from limiting
            // the operations that follow.
            c.canvas.PushClipRegion();
            p.DrawStateCell(&c.canvas, r, cxbsHot, 0);
            p.DrawStateCellWithBorder(&c.canvas, r, 0, false, cxbsNormal);
            p.DrawPlainStateCell(&c.canvas, r, bLeft, cxbsHot, 0);
            c.canvas.PopClipRegion();
        },
        [&] { p.DrawCustomizationMark(&c.canvas, r, clRed); },
        [&] { p.DrawRowIndicatorImage(&c.canvas, r, 3); },
        [&] { p.DrawIndicatorHeader(&c.canvas, r, 0, 2, clRed, none); },
        [&] { p.DrawIndicatorCell(&c.canvas, r, 4, clRed, none); },
        [&] { p.DrawPlainHeader(&c.canvas, r, clRed, none); },
        [&] { p.DrawEmptyHeader(&c.canvas, r); },
        [&] { p.DrawFilterButton(&c.canvas, r, cxbsHot, true); },
        [&] {
            // DrawPopupBorder shrinks the rectangle it is given, so it gets a copy; r is const and
            // is needed in full by the other operations.
            TRect border = r;
            p.DrawPopupBorder(&c.canvas, border, false, 2);
        },
        [&] { p.DrawScreenTipWindow(&c.canvas, r); },
        [&] { p.DrawScreenTipSeparator(&c.canvas, r); },
        [&] { p.DrawListPopupBorder(&c.canvas, r, true); },
        [&] { p.DrawListPopupSelection(&c.canvas, r, r); },
        [&] { p.DrawListPopupSeparator(&c.canvas, r, r); },
        [&] { p.DrawSizeGrip(&c.canvas, r); },
        [&] { p.DrawSizeGripAtCorner(&c.canvas, r, coTopLeft, clNone); },
        [&] { p.DrawSizeGripAtCorner(&c.canvas, r, coBottomLeft, clRed); },
    };
    // Created before the measurement starts and destroyed after it ends, so the window's own
    // handles do not count as left behind by the painter.
    TFramedPopup popup(4, 24);
    const std::function<void()> frame = [&] {
        p.DrawPopupWindowFrame(popup.handle, true, false, coTopLeft, TRect{50, 50, 64, 65}, TRect{44, 44, 60, 60},
                               clRed);
    };
    // Drawing in the window is measured along with the canvas operations, so one total of 0 covers
    // them all. If it fails, running the operations singly tells which one keeps a handle.
    EXPECT_EQ(HandlesLeftBy([&] {
                  for (const auto& operation : operations) operation();
                  frame();
                  p.partCalls.clear();
              }),
              0);
}

}  // namespace
}  // namespace painter_cells_test
