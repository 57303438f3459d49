// The canvas and region classes: fills, frames, edges, text, clipping and
// the three stacks drawn into 32-bit DIB sections and probed; the paint
// canvas's levels over foreign DCs; the shared canvases at the unit's end.
// System colours are set through the system-facts seam and read back from it.
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::IsWhite;
using testsupport::LiveHandles;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TDib;
using testsupport::TRgb;

// A COLORREF holds red in its low byte, so it is taken apart with the system's macros before it is
// compared with a probe.
TRgb RgbOf(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }
// Exact equality as a plain bool, for loops that count differences themselves instead of reporting
// each one.
bool Same(TRgb a, TRgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// ---------------------------------------------------------------------------
// Fills and frames
// ---------------------------------------------------------------------------

TEST(Canvas, FillRectWithNoColourLeavesTheDibAndWithTheDefaultUsesTheSelectedBrush) {
    TCanvasOnDib c(20, 20);
    c.canvas.FillRect(TRect{0, 0, 20, 20}, clLime);
    // A copy of every byte of the DIB. Comparing all of it afterwards shows that clNone changed
    // nothing anywhere, which a single probe could not.
    const std::string filled = c.dib.Bytes();
    c.canvas.FillRect(TRect{2, 2, 18, 18}, clNone);
    EXPECT_EQ(c.dib.Bytes(), filled);

    c.canvas.GetBrush()->SetColor(clBlue);
    // clDefault stands for the canvas's own brush, set to blue just before. (7, 7) is outside the
    // small rectangle and keeps the lime of the first fill.
    c.canvas.FillRect(TRect{2, 2, 6, 6}, clDefault);
    EXPECT_TRUE(Near(c.dib.At(3, 3), {0, 0, 255}, 0));
    EXPECT_TRUE(Near(c.dib.At(7, 7), {0, 255, 0}, 0));
}

// Frames of (2, 2, 8, 6): a line wider than the rectangle colours exactly
// its 24 pixels; narrower lines colour the strips of the sides asked for.
TEST(Canvas, FramesColourExactlyTheirStrips) {
    struct TCase {
        int lineWidth;
        TcxBorders borders;
        int count;
    };
    // The rectangle is 6 x 4 = 24 pixels. A line of 1 on all sides leaves the inner 4 x 2 free: 24
    // - 8 = 16. A line of 2 leaves no rows between top and bottom, so all 24 are coloured. Left
    // and top with a line of 1 share a corner: 4 + 6 - 1 = 9.
    const TCase cases[] = {
        {10, cxBordersAll, 24}, {1, cxBordersAll, 16}, {2, cxBordersAll, 24},
        {1, bLeft | bTop, 9},   {2, bBottom, 12},      {1, bRight, 4},
    };
    for (const TCase& t : cases) {
        TCanvasOnDib c(12, 10);
        c.canvas.DrawFrame(TRect{2, 2, 8, 6}, clRed, t.lineWidth, t.borders);
        int coloured = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const int w = t.lineWidth;
                // Works out from the definition whether a pixel belongs to a strip. The test
                // against the rectangle comes first and cuts off lines wider than it, so a width
                // of 10 still colours nothing outside.
                const bool strip = x >= 2 && x < 8 && y >= 2 && y < 6 &&
                                   (((t.borders & bLeft) && x < 2 + w) || ((t.borders & bRight) && x >= 8 - w) ||
                                    ((t.borders & bTop) && y < 2 + w) || ((t.borders & bBottom) && y >= 6 - w));
                coloured += !IsWhite(c.dib.At(x, y));
                EXPECT_TRUE(Near(c.dib.At(x, y), strip ? TRgb{255, 0, 0} : TRgb{255, 255, 255}, 0))
                    << "width " << t.lineWidth << " borders " << t.borders << " (" << x << ", " << y << ")";
            }
        EXPECT_EQ(coloured, t.count) << "width " << t.lineWidth << " borders " << t.borders;
    }
}

TEST(Canvas, AnExcludedFrameSurvivesALaterFill) {
    TCanvasOnDib c(12, 12);
    // The last argument takes the frame out of the clip region once it is drawn. The later fill
    // covers the whole canvas but only reaches the inside and the outside of the frame. With a
    // line of 2 the frame is at 1 and 2 on the left and at 9 and 10 on the right, which is why (2,
    // 6) and (10, 10) stay red.
    c.canvas.DrawFrame(TRect{1, 1, 11, 11}, clRed, 2, cxBordersAll, true);
    c.canvas.FillRect(TRect{0, 0, 12, 12}, clBlue);
    EXPECT_TRUE(Near(c.dib.At(1, 1), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(c.dib.At(2, 6), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(c.dib.At(10, 10), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(c.dib.At(5, 5), {0, 0, 255}, 0));
    EXPECT_TRUE(Near(c.dib.At(0, 0), {0, 0, 255}, 0));
}

TEST(Canvas, TwoColourFramesPaintLeftAndTopFirst) {
    TCanvasOnDib c(12, 12);
    c.canvas.DrawTwoColorFrame(TRect{0, 0, 10, 10}, clRed, clBlue);
    // The corners show the order: only (0, 0) keeps the first colour, while (9, 0) and (0, 9),
    // which belong to one side of each colour, end up in the second. Painting right and bottom
    // first would turn both red.
    const struct {
        int x, y;
        TRgb colour;
    } probes[] = {{0, 0, {255, 0, 0}}, {0, 5, {255, 0, 0}}, {9, 0, {0, 0, 255}},
                  {0, 9, {0, 0, 255}}, {9, 9, {0, 0, 255}}, {5, 5, {255, 255, 255}}};
    for (const auto& p : probes) EXPECT_TRUE(Near(c.dib.At(p.x, p.y), p.colour, 0)) << p.x << ", " << p.y;
}

TEST(Canvas, EdgesTakeTheirColoursFromTheSystem) {
    // The colours set through this object hold while it lives, so the test does not depend on the
    // colour scheme of the machine. Four different values are used, so that two mixed-up colours
    // can't pass unnoticed.
    TSystemFactsScope facts;
    facts.SetSystemColor(COLOR_3DLIGHT, RGB(10, 20, 30));
    facts.SetSystemColor(COLOR_3DDKSHADOW, RGB(40, 50, 60));
    facts.SetSystemColor(COLOR_BTNHIGHLIGHT, RGB(70, 80, 90));
    facts.SetSystemColor(COLOR_BTNSHADOW, RGB(100, 110, 120));
    struct TCase {
        bool sunken, outer;
        int topLeft, bottomRight;
    };
    // A sunken edge swaps the roles: the dark colours are at the top left and the light ones at
    // the bottom right. It also changes which pair is the outer one.
    const TCase cases[] = {
        {false, true, COLOR_3DLIGHT, COLOR_3DDKSHADOW},
        {false, false, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
        {true, true, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
        {true, false, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    for (const TCase& e : cases) {
        TCanvasOnDib c(10, 10);
        c.canvas.DrawEdge(TRect{0, 0, 10, 10}, e.sunken, e.outer);
        EXPECT_TRUE(Near(c.dib.At(0, 0), RgbOf(SystemColor(e.topLeft)), 0)) << e.sunken << e.outer;
        EXPECT_TRUE(Near(c.dib.At(9, 9), RgbOf(SystemColor(e.bottomRight)), 0)) << e.sunken << e.outer;
        EXPECT_TRUE(IsWhite(c.dib.At(5, 5)));
    }
}

TEST(Canvas, InvertRectInvertsEachChannel) {
    TCanvasOnDib c(10, 10);
    c.canvas.FillRect(TRect{0, 0, 10, 10}, static_cast<TColor>(RGB(10, 20, 30)));
    c.canvas.InvertRect(TRect{2, 2, 6, 6});
    // Each channel becomes 255 minus itself: 10, 20, 30 turns into 245, 235, 225.
    EXPECT_TRUE(Near(c.dib.At(3, 3), {245, 235, 225}, 0));
    EXPECT_TRUE(Near(c.dib.At(7, 7), {10, 20, 30}, 0));
    // The copy mode must be the usual one after the call, or later bitmap copies on this canvas
    // would invert too.
    EXPECT_EQ(c.canvas.GetCopyMode(), cmSrcCopy);
}

TEST(Canvas, BackgroundsTileTheirBitmapOrFillTheirColourAndCanBeExcluded) {
    TBitmap tile(2, 2, pf32bit);
    tile.Canvas()->SetPixels(0, 0, clRed);
    tile.Canvas()->SetPixels(1, 0, clLime);
    tile.Canvas()->SetPixels(0, 1, clBlue);
    tile.Canvas()->SetPixels(1, 1, clYellow);
    const TRgb colours[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 0}}};

    TCanvasOnDib c(12, 12);
    ViewParams withBitmap;
    withBitmap.Bitmap = &tile;
    // The bitmap wins when both are set: no pixel of the rectangle may come out black.
    withBitmap.Color = clBlack;
    c.canvas.FillRectBackground(TRect{3, 3, 9, 9}, withBitmap, true);
    // The tiles start at the canvas's origin and not at the rectangle's corner. The rectangle
    // begins at (3, 3), which shows the tile's pixel (1, 1), yellow; neighbouring backgrounds
    // therefore join without a seam.
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x)
            EXPECT_TRUE(Near(c.dib.At(x, y), colours[y % 2][x % 2], 0)) << "(" << x << ", " << y << ")";
    // The rectangle is out of the clip region now.
    c.canvas.FillRect(TRect{0, 0, 12, 12}, clFuchsia);
    EXPECT_TRUE(Near(c.dib.At(4, 4), colours[0][0], 0));
    EXPECT_TRUE(Near(c.dib.At(1, 1), {255, 0, 255}, 0));

    TCanvasOnDib plain(12, 12);
    ViewParams withColour;
    withColour.Color = clTeal;
    plain.canvas.FillRectBackground(TRect{3, 3, 9, 9}, withColour);
    EXPECT_TRUE(Near(plain.dib.At(5, 5), {0, 128, 128}, 0));
    EXPECT_TRUE(IsWhite(plain.dib.At(1, 1)));
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

// Disabled text is the enabled text's pixels in the shadow colour, with the
// highlight colour one pixel down-right where the shadow does not cover it;
// on both paths (ExtTextOutW for a plain single line, DrawTextW otherwise).
TEST(CanvasText, DisabledTextIsEtchedInTheSystemColoursOnBothPaths) {
    TSystemFactsScope facts;
    facts.SetSystemColor(COLOR_BTNSHADOW, RGB(128, 0, 0));
    facts.SetSystemColor(COLOR_BTNHIGHLIGHT, RGB(0, 128, 0));
    const TRgb shadow{128, 0, 0}, highlight{0, 128, 0};
    const TcxTextFlags paths[] = {tfSingleLine | tfLeft | tfTop, tfLeft | tfTop | tfWordBreak};
    for (TcxTextFlags flags : paths) {
        TCanvasOnDib enabled(80, 30), disabled(80, 30);
        for (TCanvasOnDib* c : {&enabled, &disabled}) {
            c->canvas.GetFont()->SetName(L"Tahoma");
            c->canvas.GetFont()->SetHeight(-13);
            c->canvas.GetFont()->SetColor(clBlack);
            // Without smoothing a pixel is either text or background. Smoothed edges would have
            // shades in between, and the exact comparison below could not work.
            SetFontNonAntialiased(c->canvas.GetFont());
        }
        enabled.canvas.DrawText(L"Wq", TRect{2, 2, 70, 25}, flags, true);
        disabled.canvas.DrawText(L"Wq", TRect{2, 2, 70, 25}, flags, false);
        // Drawing disabled text uses two other colours, but the font must have its own colour
        // again afterwards.
        EXPECT_EQ(disabled.canvas.GetFont()->Color(), clBlack) << flags;
        int textPixels = 0, mismatches = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool text = !IsWhite(enabled.dib.At(x, y));
                const bool textAbove = x > 0 && y > 0 && !IsWhite(enabled.dib.At(x - 1, y - 1));
                // The order of the choices gives the layering: shadow wins over highlight where
                // the two overlap, and white is left where neither falls.
                const TRgb expected = text ? shadow : textAbove ? highlight : TRgb{255, 255, 255};
                textPixels += text;
                // Every wrong pixel is counted, but only the first four are reported, so one
                // shifted letter does not fill the log with hundreds of lines.
                if (!Same(disabled.dib.At(x, y), expected) && ++mismatches < 5)
                    ADD_FAILURE() << "flags " << flags << " (" << x << ", " << y << ")";
            }
        // If nothing were drawn, the two canvases would agree everywhere; this asks for real text
        // first.
        EXPECT_GT(textPixels, 20) << flags;
        EXPECT_EQ(mismatches, 0) << flags;
    }
}

TEST(CanvasText, AlignedTextLandsWhereTheFlagsSay) {
    TCanvasOnDib c(100, 60);
    c.canvas.GetFont()->SetColor(clBlack);
    const TSize size = c.canvas.TextSize(L"Hg");
    struct TCase {
        TcxTextFlags flags;
        int left, top;  // where the text's box starts inside (0, 0, 100, 60)
    };
    // The expected corner is worked out from the measured size: right-aligned text starts at 100 -
    // size.cx, and centred text at half of that. The last two cases reach the same corners without
    // the single-line flag.
    const TCase cases[] = {
        {tfSingleLine | tfLeft | tfTop, 0, 0},
        {tfSingleLine | tfRight | tfBottom, 100 - size.cx, 60 - size.cy},
        {tfSingleLine | tfHCenter | tfVCenter, (100 - size.cx) / 2, (60 - size.cy) / 2},
        {tfLeft | tfBottom | tfWordBreak, 0, 60 - size.cy},
        {tfShowPrefix | tfLeft | tfVCenter, 0, (60 - size.cy) / 2},
    };
    for (const TCase& t : cases) {
        c.dib.Clear();
        c.canvas.DrawText(L"Hg", TRect{0, 0, 100, 60}, t.flags);
        // The bounds start inside out, so the first coloured pixel sets all four of them.
        int minX = 100, minY = 60, maxX = -1, maxY = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                if (!IsWhite(c.dib.At(x, y))) {
                    minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
        // The letters' pixels don't fill the measured box, since there is room around them, so the
        // test asks that they lie within the box and not that they touch its edges.
        EXPECT_GE(minX, t.left) << t.flags;
        EXPECT_LE(maxX, t.left + size.cx) << t.flags;
        EXPECT_GE(minY, t.top) << t.flags;
        EXPECT_LE(maxY, t.top + size.cy) << t.flags;
    }
}

TEST(CanvasText, AZeroWidthRectangleMeasuresAsOnePixelWide) {
    TCanvasOnDib c(10, 10);
    // Words are not broken inside (no edit-control wrapping).
    const TcxTextFlags flags = tfLeft | tfTop | tfWordBreak | tfNoEditControl;
    // With no width at all, wrapping would have nothing to go by. The zero-width rectangle must
    // give the same result as one a single pixel wide: each word on its own line, and the width
    // grown to that of a word.
    TRect zero{10, 10, 10, 10}, one{10, 10, 11, 10};
    c.canvas.CalculateTextRect(L"aa bb", zero, flags);
    c.canvas.CalculateTextRect(L"aa bb", one, flags);
    EXPECT_EQ(zero.left, one.left);
    EXPECT_EQ(zero.right, one.right);
    EXPECT_EQ(zero.bottom, one.bottom);
    // Each word on its own line.
    EXPECT_EQ(zero.bottom - zero.top, 2 * c.canvas.GetTextHeight(L"aa"));
    EXPECT_EQ(zero.right - zero.left, c.canvas.GetTextWidth(L"aa"));
    // A rectangle turned inside out measures the same way.
    TRect negative{10, 10, 4, 10};
    c.canvas.CalculateTextRect(L"aa bb", negative, flags);
    EXPECT_EQ(negative.left, one.left);
    EXPECT_EQ(negative.right, one.right);
    EXPECT_EQ(negative.bottom, one.bottom);
    // Centred, the measured rectangle sits in the middle of the old width.
    TRect centred{0, 0, 100, 20};
    c.canvas.CalculateTextRect(L"aa", centred, tfHCenter | tfSingleLine);
    EXPECT_EQ(centred.left, (100 - c.canvas.GetTextWidth(L"aa")) / 2);
}

// ---------------------------------------------------------------------------
// Clipping and the stacks
// ---------------------------------------------------------------------------

TEST(CanvasClip, AnUnclippedDcGivesTheLargeRectangleMovedByTheDeviceOrigin) {
    TCanvasOnDib c(10, 10);
    c.canvas.SetViewportOrigin(TPoint{5, 7});
    const std::unique_ptr<TcxRegion> logical = c.canvas.CreateClipRegion(true);
    const std::unique_ptr<TcxRegion> device = c.canvas.CreateClipRegion(false);
    // The large rectangle ends at 30000. In logical coordinates the origin of (5, 7) is taken off
    // each edge, giving 30000 - 5 = 29995 and 30000 - 7 = 29993; in device coordinates it stays as
    // it is.
    TcxRegion moved(-5, -7, 29995, 29993), unmoved(0, 0, 30000, 30000);
    EXPECT_TRUE(logical->EqualTo(&moved));
    EXPECT_TRUE(device->EqualTo(&unmoved));
}

TEST(CanvasClip, PushedClipRegionsComeBackAndEmptyPopsDoNothing) {
    TCanvasOnDib c(20, 20);
    // Three pops with nothing pushed. The lock count is looked at afterwards because a pop that
    // unlocked without a matching push would upset it.
    c.canvas.PopClipRegion();
    c.canvas.PopDC();
    c.canvas.PopState();
    EXPECT_EQ(c.native.LockCount(), 0);
    EXPECT_EQ(c.canvas.CreateClipRegion(false)->EqualTo(TcxRegion::CreateFromCoords(0, 0, 30000, 30000).get()), true);

    c.canvas.SetViewportOrigin(TPoint{2, 3});
    // With the origin at (2, 3), this logical rectangle covers device pixels 2 to 11 across and 3
    // to 12 down. The later fill covers the whole DIB in logical coordinates, so only the clip
    // limits it.
    c.canvas.IntersectClipRect(TRect{0, 0, 10, 10});
    c.canvas.PushClipRegion();
    c.canvas.ExcludeClipRect(TRect{0, 0, 5, 5});
    c.canvas.PopClipRegion();
    c.canvas.FillRect(TRect{-2, -3, 18, 17}, clRed);
    EXPECT_TRUE(Near(c.dib.At(3, 4), {255, 0, 0}, 0));    // logical (1, 1): excluded before the pop
    EXPECT_TRUE(Near(c.dib.At(11, 12), {255, 0, 0}, 0));  // logical (9, 9)
    EXPECT_TRUE(IsWhite(c.dib.At(13, 14)));               // logical (11, 11): outside
}

TEST(CanvasStacks, PopStateGivesBackFontBrushPenAndTheDcState) {
    TCanvasOnDib c(20, 20);
    c.canvas.GetFont()->SetName(L"Tahoma");
    c.canvas.GetFont()->SetColor(clMaroon);
    c.canvas.GetBrush()->SetColor(clNavy);
    c.canvas.GetPen()->SetColor(clOlive);
    c.canvas.GetPen()->SetWidth(3);
    c.canvas.PushState();
    // A pushed state holds the native canvas locked until its pop, so a push without a pop would
    // leave it locked.
    EXPECT_EQ(c.native.LockCount(), 1);
    c.canvas.GetFont()->SetName(L"Courier New");
    c.canvas.GetFont()->SetColor(clGreen);
    c.canvas.GetBrush()->SetStyle(bsClear);
    c.canvas.GetPen()->SetColor(clPurple);
    c.canvas.GetPen()->SetMode(pmXor);
    c.canvas.IntersectClipRect(TRect{0, 0, 2, 2});
    // Filled under the small clip, so most of the DIB is still untouched when the state is popped.
    c.canvas.FillRect(TRect{0, 0, 20, 20}, clRed);
    c.canvas.PopState();

    EXPECT_EQ(c.native.LockCount(), 0);
    EXPECT_EQ(c.canvas.GetFont()->Name(), L"Tahoma");
    EXPECT_EQ(c.canvas.GetFont()->Color(), clMaroon);
    EXPECT_EQ(c.canvas.GetBrush()->Style(), bsSolid);
    EXPECT_EQ(c.canvas.GetBrush()->Color(), clNavy);
    EXPECT_EQ(c.canvas.GetPen()->Color(), clOlive);
    EXPECT_EQ(c.canvas.GetPen()->Width(), 3);
    EXPECT_EQ(c.canvas.GetPen()->Mode(), pmCopy);
    // The clip of the pushed state is gone, and the canvas draws with its
    // own brush again.
    c.canvas.FillRect(TRect{0, 0, 20, 20});
    EXPECT_TRUE(Near(c.dib.At(10, 10), {0, 0, 128}, 0));
    LOGFONTW selected{};
    GetObjectW(GetCurrentObject(c.dib.DC(), OBJ_FONT), sizeof(selected), &selected);
    // Measuring makes the canvas select its font into the DC. Only after that does the DC's
    // current font tell whether the canvas has gone back to Tahoma.
    c.canvas.TextSize(L"x");
    GetObjectW(GetCurrentObject(c.dib.DC(), OBJ_FONT), sizeof(selected), &selected);
    EXPECT_STREQ(selected.lfFaceName, L"Tahoma");
}

// A pen first selected inside a pushed state is still the canvas's pen after
// the pop, although the DC's state went back to before it was selected.
TEST(CanvasStacks, ObjectsFirstSelectedInsideAPushedStateAreSelectedAgainAfterThePop) {
    TCanvasOnDib c(20, 20);
    c.canvas.GetPen()->SetColor(clRed);
    c.canvas.PushState();
    c.canvas.MoveTo(0, 2);
    c.canvas.LineTo(20, 2);
    c.canvas.PopState();
    // If the canvas still took its pen for selected after the pop, this line would be drawn with
    // the DC's older pen and not in red.
    c.canvas.MoveTo(0, 10);
    c.canvas.LineTo(20, 10);
    EXPECT_TRUE(Near(c.dib.At(5, 2), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(c.dib.At(5, 10), {255, 0, 0}, 0));
}

// ---------------------------------------------------------------------------
// The control canvas
// ---------------------------------------------------------------------------

// While a control canvas paints, its logical origin is the DC's window origin
// at BeginPaint, and the brush origin follows it.
TEST(ControlCanvas, PaintingShiftsTheLogicalOriginToTheClientArea) {
    TDib dib(20, 20);
    TControlCanvas native;
    native.SetHandle(dib.DC());
    TcxControlCanvas canvas(&native);
    SetWindowOrgEx(dib.DC(), -3, -4, nullptr);
    canvas.BeginPaint();
    EXPECT_EQ(canvas.ClientOrigin().x, -3);
    EXPECT_EQ(canvas.ClientOrigin().y, -4);
    // The canvas reports origins relative to the one it found at BeginPaint, so painting starts at
    // (0, 0) although the DC is at (-3, -4).
    EXPECT_EQ(canvas.GetWindowOrigin().x, 0);
    EXPECT_EQ(canvas.GetWindowOrigin().y, 0);
    EXPECT_EQ(canvas.GetDeviceOrigin().x, 3);
    EXPECT_EQ(canvas.GetDeviceOrigin().y, 4);
    POINT brushOrigin{};
    GetBrushOrgEx(dib.DC(), &brushOrigin);
    EXPECT_EQ(brushOrigin.x, -3);
    // The shift is added to what is asked for: 1 + (-3) = -2 and 1 + (-4) = -3 reach the DC. A
    // logical (1, 1) then lands on device pixel 1 + 2 = 3 across and 1 + 3 = 4 down.
    canvas.SetWindowOrigin(TPoint{1, 1});
    POINT window{};
    GetWindowOrgEx(dib.DC(), &window);
    EXPECT_EQ(window.x, -2);
    EXPECT_EQ(window.y, -3);
    canvas.FillRect(TRect{1, 1, 2, 2}, clRed);  // the DC's origin is (-2, -3) now
    EXPECT_TRUE(Near(dib.At(3, 4), {255, 0, 0}, 0));
    canvas.EndPaint();
    EXPECT_EQ(canvas.ClientOrigin().x, 0);
    GetBrushOrgEx(dib.DC(), &brushOrigin);
    EXPECT_EQ(brushOrigin.x, 0);
    // Takes the DC off the native canvas, as it belongs to the DIB and not to the canvas.
    native.SetHandle(nullptr);
}

// ---------------------------------------------------------------------------
// The paint canvas
// ---------------------------------------------------------------------------

TEST(PaintCanvas, ALevelOnADcAdoptsTheDcsObjects) {
    struct TCase {
        const char* what;
        HGDIOBJ brush;
        int rop2;
        // Compared only for brushes that paint; the hollow brush has no colour to adopt, so its 0
        // is never looked at.
        TColor brushColor;
        TBrushStyle brushStyle;
        TPenMode penMode;
    };
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const TCase cases[] = {
        {"red solid brush", red, R2_COPYPEN, 0x000000FF, bsSolid, pmCopy},
        {"hollow brush", GetStockObject(HOLLOW_BRUSH), R2_COPYPEN, 0, bsClear, pmCopy},
        {"xor pen", GetStockObject(WHITE_BRUSH), R2_XORPEN, 0x00FFFFFF, bsSolid, pmXor},
    };
    // One paint canvas serves all the cases, so a level left open by one of them would show in the
    // next, where Level() must be 1 again.
    TcxPaintCanvas paint;
    for (const TCase& t : cases) {
        TDib dib(10, 10);
        const HGDIOBJ old = SelectObject(dib.DC(), t.brush);
        SetROP2(dib.DC(), t.rop2);
        SetTextColor(dib.DC(), RGB(1, 2, 3));
        paint.BeginPaintDC(dib.DC());
        EXPECT_EQ(paint.Level(), 1) << t.what;
        EXPECT_EQ(paint.GetBrush()->Style(), t.brushStyle) << t.what;
        if (t.brushStyle != bsClear) {
            EXPECT_EQ(paint.GetBrush()->Color(), t.brushColor) << t.what;
        }
        EXPECT_EQ(paint.GetPen()->Mode(), t.penMode) << t.what;
        EXPECT_EQ(paint.GetFont()->Color(), static_cast<TColor>(RGB(1, 2, 3))) << t.what;
        // Changes the canvas's brush during the level, so the check after EndPaint has something
        // to undo.
        paint.FillRect(TRect{0, 0, 5, 5}, clBlue);
        paint.EndPaint();
        // The DC has its own objects back, alive.
        EXPECT_EQ(GetCurrentObject(dib.DC(), OBJ_BRUSH), t.brush) << t.what;
        EXPECT_EQ(GetROP2(dib.DC()), t.rop2) << t.what;
        LOGBRUSH lb{};
        // GetObjectW returns 0 for a handle that no longer exists. The DC's brush was only
        // borrowed, so the canvas may let go of it but not delete it.
        EXPECT_NE(GetObjectW(t.brush, sizeof(lb), &lb), 0) << t.what;
        EXPECT_TRUE(Near(dib.At(2, 2), {0, 0, 255}, 0)) << t.what;
        // The DC gets its first brush back before the red one is deleted after the loop, since an
        // object should not be deleted while it is selected.
        SelectObject(dib.DC(), old);
    }
    DeleteObject(red);
}

TEST(PaintCanvas, NestedLevelsRestoreTheOuterCanvasAndEndPaintAtLevelZeroDoesNothing) {
    TcxPaintCanvas paint;
    paint.EndPaint();
    EXPECT_EQ(paint.Level(), 0);
    EXPECT_EQ(paint.NativeCanvas(), nullptr);

    TCanvasOnDib outer(10, 10);
    TDib inner(10, 10);
    paint.BeginPaintCanvas(&outer.native);
    EXPECT_EQ(paint.NativeCanvas(), &outer.native);
    paint.GetBrush()->SetColor(clRed);
    // The second level changes to another native canvas. The blue set there must not reach the
    // outer canvas: after its EndPaint the outer brush is red again, and the outer DIB is still
    // white.
    paint.BeginPaintDC(inner.DC());
    EXPECT_EQ(paint.Level(), 2);
    EXPECT_NE(paint.NativeCanvas(), &outer.native);
    paint.FillRect(TRect{0, 0, 10, 10}, clBlue);
    paint.EndPaint();
    EXPECT_EQ(paint.NativeCanvas(), &outer.native);
    EXPECT_EQ(paint.GetBrush()->Color(), clRed);
    paint.EndPaint();
    EXPECT_EQ(paint.Level(), 0);
    EXPECT_EQ(paint.NativeCanvas(), nullptr);
    EXPECT_TRUE(Near(inner.At(5, 5), {0, 0, 255}, 0));
    EXPECT_TRUE(IsWhite(outer.dib.At(5, 5)));
}

TEST(PaintCanvas, ThousandsOfLevelsAndStatesLeakNoHandles) {
    TDib dib(20, 20);
    TCanvasOnDib onDib(20, 20);
    TcxPaintCanvas paint;
    // One round first, so that the shared font, pen and brush handles exist.
    auto cycle = [&](int i) {
        paint.BeginPaintDC(dib.DC());
        // The height and the brush colour each take three values, so the three cycles before the
        // count create every cached handle the thousand later ones ask for.
        paint.GetFont()->SetHeight(-10 - i % 3);
        paint.DrawText(L"ab", TRect{0, 0, 20, 20}, tfSingleLine);
        paint.BeginPaintCanvas(&onDib.native);
        paint.PushState();
        paint.GetBrush()->SetColor(static_cast<TColor>(RGB(i % 3, 0, 0)));
        paint.FillRect(TRect{0, 0, 4, 4});
        paint.PopState();
        paint.EndPaint();
        paint.EndPaint();
    };
    cycle(0);
    cycle(1);
    cycle(2);
    const int before = LiveHandles();
    for (int i = 0; i < 1000; ++i) cycle(i);
    EXPECT_EQ(LiveHandles(), before);
    EXPECT_EQ(paint.Level(), 0);
}

// A window painted through the shared paint canvas, as the bars paint theirs:
// a level on the paint DC, text in the DC's font, a fill with its brush and a
// line with its pen. Each paint records the handles the canvas drew with.
struct TPaintedWindow {
    HWND wnd = nullptr;
    // Kept only to look at after the paint. The window does not own these handles, and by then the
    // copies should no longer exist.
    std::vector<HGDIOBJ> drawnWith;

    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        // This check has to come first: messages arrive while the window is being created, when
        // the pointer to the object has not been stored yet. Only WM_PAINT uses it.
        if (msg != WM_PAINT) return DefWindowProcW(wnd, msg, wParam, lParam);
        auto* self = reinterpret_cast<TPaintedWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(wnd, &ps);
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dc);
        canvas->DrawText(L"Zq", TRect{0, 0, 40, 20}, tfSingleLine);
        canvas->FillRect(TRect{0, 20, 40, 30});
        canvas->MoveTo(0, 35);
        canvas->LineTo(40, 35);
        // Read while the level is still open, because EndPaint puts the DC's own objects back.
        self->drawnWith = {GetCurrentObject(dc, OBJ_FONT), GetCurrentObject(dc, OBJ_BRUSH),
                           GetCurrentObject(dc, OBJ_PEN)};
        // The canvas ends its level before the system's EndPaint, after which the DC is no longer
        // valid to restore anything on.
        canvas->EndPaint();
        EndPaint(wnd, &ps);
        return 0;
    }

    TPaintedWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PaintCanvasProbe";
        RegisterClassW(&wc);
        wnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 50, nullptr, nullptr,
                              wc.hInstance, nullptr);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TPaintedWindow() { DestroyWindow(wnd); }

    // RDW_UPDATENOW has WM_PAINT handled before the call returns, so no message loop is needed and
    // drawnWith is filled when Paint comes back.
    void Paint() { RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
};

// The font, brush and pen a level makes from the DC's own are the canvas's
// only while the level lasts: painting a window a hundred times leaves no
// handle behind, and the copies one paint drew with are deleted by its end.
TEST(PaintCanvas, PaintingAWindowAHundredTimesLeavesNoAdoptedObjectBehind) {
    TPaintedWindow w;
    ASSERT_NE(w.wnd, nullptr);
    const int handles = testsupport::HandlesLeftBy([&] { w.Paint(); }, 100);
    EXPECT_EQ(handles, 0);
    ASSERT_EQ(w.drawnWith.size(), 3u);
    const char* kinds[] = {"font", "brush", "pen"};
    for (std::size_t i = 0; i < w.drawnWith.size(); ++i) {
        SCOPED_TRACE(kinds[i]);
        ASSERT_NE(w.drawnWith[i], nullptr);
        // A stock object is the system's and stays; a copy is gone.
        if (!IsSystemGdiObject(w.drawnWith[i])) {
            // GetObjectType gives 0 for a handle that is no longer valid, which shows that the
            // copy was deleted and not merely deselected.
            EXPECT_EQ(GetObjectType(w.drawnWith[i]), 0u);
        }
    }
    EXPECT_EQ(cxPaintCanvas()->Level(), 0);
}

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------

TEST(Regions, TheFourCombineModesOnTwoOverlappingRectangles) {
    struct TCase {
        TcxRegionCombineMode mode;
        bool at2, at7, at12;  // PtInRegion at (2, 2), (7, 7), (12, 12)
    };
    // The point (2, 2) lies only in the first square, (12, 12) only in the second and (7, 7) in
    // both, so the three answers together tell the four modes apart.
    const TCase cases[] = {
        {rcmSet, false, true, true},
        {rcmAdd, true, true, true},
        {rcmSubtract, true, false, false},
        {rcmIntersect, false, true, false},
    };
    for (const TCase& t : cases) {
        TcxRegion region(0, 0, 10, 10);
        region.CombineWith(TcxRegion::CreateFromCoords(5, 5, 15, 15), t.mode);
        EXPECT_EQ(PointInRegion(region.Handle(), TPoint{2, 2}), t.at2) << t.mode;
        EXPECT_EQ(PointInRegion(region.Handle(), TPoint{7, 7}), t.at7) << t.mode;
        EXPECT_EQ(PointInRegion(region.Handle(), TPoint{12, 12}), t.at12) << t.mode;
    }
    // The rectangle form combines the same way.
    TcxRegion region(0, 0, 10, 10);
    region.CombineRect(TRect{5, 5, 15, 15}, rcmSubtract);
    EXPECT_FALSE(PointInRegion(region.Handle(), TPoint{7, 7}));
    // (2, 7) is left of the part taken away, so the rest of the square must still be there.
    EXPECT_TRUE(PointInRegion(region.Handle(), TPoint{2, 7}));
}

TEST(Regions, EqualityOfNothingEmptyAndMovedRegions) {
    TcxRegion empty;
    // A region without area, away from the origin: two empty regions are equal wherever they are.
    // A missing region, on the other hand, is not equal to an empty one.
    TcxRegion elsewhere(5, 5, 5, 5);
    TcxRegion square(0, 0, 4, 4);
    EXPECT_FALSE(empty.EqualTo(nullptr));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.EqualTo(&elsewhere));
    EXPECT_FALSE(empty.EqualTo(&square));
    square.OffsetBy(1, 1);
    EXPECT_TRUE(square.EqualTo(TcxRegion::CreateFromCoords(1, 1, 5, 5).get()));
    square.DiscardHandle();
    EXPECT_EQ(square.Handle(), nullptr);
}

TEST(Regions, AWindowWithoutARegionGivesItsWholeRectangle) {
    const HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 20, 30, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    const std::unique_ptr<TcxRegion> region = TcxRegion::CreateFromWindow(wnd);
    // Window regions are counted from the window's own corner, so the position (10, 20) does not
    // show up, only the size.
    TcxRegion whole(0, 0, 30, 40);
    EXPECT_TRUE(region->EqualTo(&whole));
    // The system owns the region from here on, so the test must not delete it.
    SetWindowRgn(wnd, CreateRectRgn(2, 2, 8, 8), FALSE);
    TcxRegion own(2, 2, 8, 8);
    EXPECT_TRUE(TcxRegion::CreateFromWindow(wnd)->EqualTo(&own));
    DestroyWindow(wnd);
}

// ---------------------------------------------------------------------------
// The shared canvases
// ---------------------------------------------------------------------------

TEST(SharedCanvases, TheScreenCanvasGivesItsDcBackAndBothAreGoneAfterTheUnitsEnd) {
    TcxScreenCanvas* screen = cxScreenCanvas();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(cxScreenCanvas(), screen);
    // Taken before the canvas is used. Measuring text makes it fetch a window DC, which is the one
    // handle more, and FreeHandle must return exactly that one.
    const int dcs = LiveHandleCount(THandleKind::WindowDC);
    EXPECT_GT(screen->GetTextHeight(L"Zq"), 0);
    EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), dcs + 1);
    screen->FreeHandle();
    EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), dcs);
    ASSERT_NE(cxPaintCanvas(), nullptr);

    FinishGraphicsUnit();
    EXPECT_EQ(cxScreenCanvas(), nullptr);
    EXPECT_EQ(cxPaintCanvas(), nullptr);
    // The unit is started again so that tests running later in the same process find the shared
    // canvases.
    StartGraphicsUnit();
    EXPECT_NE(cxScreenCanvas(), nullptr);
    EXPECT_NE(cxPaintCanvas(), nullptr);
}

}  // namespace
