// The bars' drawing routines on 32-bit DIB sections, probed pixel by pixel
// against the system colours of the running system; the fade-in on a window
// of its own.
#include "ui/bars/core/dxBarDrawing.h"

#include "../support/dibprobe.h"
#include "../support/handlescheck.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/imglist.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <gtest/gtest.h>

#include <vector>

namespace bars_drawing_test {

using testsupport::Is;
using testsupport::Near;
using testsupport::TDib;
using testsupport::TRgb;

COLORREF Sys(int index) { return GetSysColor(index); }

// FillRect leaves out the right and bottom edges, so {0, 0, 16, 8} covers a 16 x 8 section
// exactly.
void Fill(const TDib& dib, const TRect& r, COLORREF color) {
    const TBrushHandle brush(CreateSolidBrush(color));
    FillRect(dib.DC(), &r, brush.Get());
}

// White stands for "not drawn on": a test that skips Fill relies on a new TDib starting out white,
// and a routine that draws in white would go unnoticed there.
bool IsWhite(TRgb p) { return p.r == 255 && p.g == 255 && p.b == 255; }

// ---------------------------------------------------------------------------
// Arrows
// ---------------------------------------------------------------------------

TEST(BarArrow, LiesOnItsCornerPoints) {
    // A size n gives a base of 2n - 1 pixels and a tip n - 1 pixels away. Size 4 runs from x = 4
    // to 10 with the tip at y = 1 + 3 = 4; size 5 runs from y = 3 to 11 with the tip at x = 1 + 4
    // = 5. The outside points lie one pixel beyond the corners, so an arrow one size too large
    // fails as well.
    const struct {
        const char* what;
        TRect rect;
        bool vertical;
        POINT corners[3];
        POINT outside[3];
    } cases[] = {
        // Width 15 - 8 = 7: size 4, pointing down from (4, 1).
        {"15 x 7 down", {0, 0, 15, 7}, true, {{4, 1}, {10, 1}, {7, 4}}, {{3, 1}, {11, 1}, {7, 5}}},
        // Height 15 - 6 = 9: size 5, pointing right from (1, 3).
        {"7 x 15 right", {0, 0, 7, 15}, false, {{1, 3}, {1, 11}, {5, 7}}, {{1, 2}, {1, 12}, {6, 7}}},
    };
    for (const auto& c : cases) {
        TDib dib(16, 16);
        // The flags after the direction are selected, enabled and flat. An explicit colour on an
        // enabled arrow keeps the system colours and the etched edge out of this test.
        dxBarDrawArrowSized(dib.DC(), c.rect, c.vertical, false, true, false, clBlack);
        for (const POINT& p : c.corners) EXPECT_TRUE(Is(dib.At(p.x, p.y), RGB(0, 0, 0))) << c.what;
        for (const POINT& p : c.outside) EXPECT_TRUE(IsWhite(dib.At(p.x, p.y))) << c.what;
    }
}

TEST(BarArrow, IsNeverSmallerThanThree) {
    TDib dib(24, 24);
    // The rectangle is only 4 x 4, too narrow for the five-pixel base, so the arrow reaches beyond
    // it.
    dxBarDrawArrowSized(dib.DC(), TRect{10, 10, 14, 14}, true, false, true, false, clBlack);
    int top = 0;
    // The count takes in the whole row of the section, not just the rectangle, because part of the
    // base lies outside.
    for (int x = 0; x < 24; ++x) top += IsWhite(dib.At(x, 10)) ? 0 : 1;
    EXPECT_EQ(top, 5) << "a base of 2 x 3 - 1 pixels";
    EXPECT_FALSE(IsWhite(dib.At(11, 12))) << "the tip two rows down";
}

TEST(BarArrow, TakesTheSystemColoursForDefault) {
    // The selected colour depends on the running system's button face, so the expectation branches
    // on IsWhiteButtonFace instead of naming one colour.
    const COLORREF selected = IsWhiteButtonFace() ? Sys(COLOR_BTNFACE) : Sys(COLOR_HIGHLIGHTTEXT);
    const struct {
        const char* what;
        bool selected, enabled;
        COLORREF expected;
    } cases[] = {
        {"disabled", false, false, Sys(COLOR_BTNSHADOW)},
        {"enabled", false, true, Sys(COLOR_BTNTEXT)},
        {"enabled and selected", true, true, selected},
    };
    for (const auto& c : cases) {
        TDib dib(16, 8);
        // A grey ground is needed because a system colour such as the highlight text may be white
        // and would not show on a fresh section.
        Fill(dib, TRect{0, 0, 16, 8}, RGB(128, 128, 128));
        // Flat is on, so the disabled row gets no etched edge and the probe sees the arrow's own
        // colour.
        dxBarDrawArrowSized(dib.DC(), TRect{0, 0, 15, 7}, true, c.selected, c.enabled, true, clDefault);
        // Row 2 of this arrow spans x = 5 to 9, so (7, 2) is well inside it.
        EXPECT_TRUE(Is(dib.At(7, 2), c.expected)) << c.what;
    }
}

TEST(BarArrow, DisabledAndNotFlatGetsTheEtchedEdge) {
    for (const bool flat : {false, true}) {
        TDib dib(16, 8);
        Fill(dib, TRect{0, 0, 16, 8}, RGB(128, 128, 128));
        // The third row of the triangle covers x = 6 to 8, so x = 9 changes only if the edge is
        // drawn. The flat pass shows that the triangle itself leaves that pixel alone.
        dxBarDrawArrowSized(dib.DC(), TRect{0, 0, 15, 7}, true, false, false, flat, clDefault);
        // (9, 3) lies on the edge from (8, 4) to (11, 1), just right of the
        // triangle.
        if (flat)
            EXPECT_TRUE(Is(dib.At(9, 3), RGB(128, 128, 128)));
        else
            EXPECT_TRUE(Is(dib.At(9, 3), Sys(COLOR_BTNHIGHLIGHT)));
    }
}

// ---------------------------------------------------------------------------
// Frames and fills
// ---------------------------------------------------------------------------

TEST(BarFrames, DottedFrameSetsEveryEvenPixelOfTheTwoOuterRings) {
    TDib dib(12, 10);
    const TRect frame{1, 1, 10, 8};
    dxBarDottedFrame(dib.DC(), frame);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inFrame = x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
            // The rings are two pixels thick: the frame covers 9 x 7 pixels from (1, 1), which
            // leaves an untouched middle of 5 x 3 from (3, 3).
            const bool inInner = x >= frame.left + 2 && x < frame.right - 2 && y >= frame.top + 2 &&
                                 y < frame.bottom - 2;
            // The corner (1, 1) has the even sum 2 and is set; its neighbour (2, 1) has 3 and
            // stays white.
            if (inFrame && !inInner && (x + y) % 2 == 0)
                EXPECT_TRUE(Is(dib.At(x, y), Sys(COLOR_BTNTEXT))) << x << ", " << y;
            else
                EXPECT_TRUE(IsWhite(dib.At(x, y))) << x << ", " << y;
        }
}

TEST(BarFrames, HatchBlendsItsTwoColoursOverWhite) {
    TDib dib(8, 8);
    dxBarDrawHatch(dib.DC(), TRect{0, 0, 8, 8});
    const COLORREF face = Sys(COLOR_BTNFACE);
    // Integer alpha blending per channel. Black at alpha 20 over white gives 255 * 235 / 255 =
    // 235; a face channel of 240 at alpha 170 gives (255 * 85 + 240 * 170) / 255 = 245.
    auto blend = [](int over, int color, int alpha) { return (over * (255 - alpha) + color * alpha) / 255; };
    const TRgb dark{blend(255, 0, 20), blend(255, 0, 20), blend(255, 0, 20)};
    const TRgb light{blend(255, GetRValue(face), 170), blend(255, GetGValue(face), 170),
                     blend(255, GetBValue(face), 170)};
    int darks = 0, lights = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const TRgb p = dib.At(x, y);
            // The tolerance leaves room for a different rounding in the drawing routine than in
            // the formula above.
            if (Near(p, dark, 3))
                ++darks;
            else if (Near(p, light, 3))
                ++lights;
            else
                ADD_FAILURE() << "pixel " << x << ", " << y << " is neither blend";
        }
    // Both counts must be positive, or a plain fill in one of the two blends would pass the loop.
    EXPECT_GT(darks, 0);
    EXPECT_GT(lights, 0);
}

// A 3 x 3 tile whose columns are red, green and blue.
TObjectPtr<TBitmap> StripedTile() {
    // Each column has its own colour, so a single probed pixel tells which column of the tile
    // landed there. The size has to be set before the pixels are, as a bitmap without a size has
    // nowhere to keep them.
    TObjectPtr<TBitmap> tile(new TBitmap);
    tile->SetWidth(3);
    tile->SetHeight(3);
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) SetPixel(tile->Canvas()->Handle(), x, y, colors[x]);
    return tile;
}

TEST(BarFills, TilesAlignToTheOriginRectangle) {
    TObjectPtr<TBitmap> tile = StripedTile();
    TDib dib(10, 4);
    // The first rectangle is the one filled; the second one's left edge, 2, shifts the pattern.
    // The column at x is (x + 2) % 3: x = 0 gives 2 (blue), x = 1 gives 0 (red) and x = 5 gives 1
    // (green).
    dxBarTileBitmap(dib.DC(), TRect{0, 0, 6, 3}, TRect{2, 0, 8, 3}, tile.get());
    EXPECT_TRUE(Is(dib.At(0, 0), RGB(0, 0, 255))) << "the tile's third column";
    EXPECT_TRUE(Is(dib.At(1, 1), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(dib.At(5, 2), RGB(0, 255, 0)));
    EXPECT_TRUE(IsWhite(dib.At(6, 0))) << "nothing outside the rectangle";
    EXPECT_TRUE(IsWhite(dib.At(0, 3)));
    // GetClipRgn copies into an existing region, hence the empty one made here. It returns 0 when
    // the DC has no clip region set, which is how the section started.
    const TRegionHandle clip(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetClipRgn(dib.DC(), clip.Get()), 0) << "the clip region is put back";
}

TEST(BarFills, PaintBackgroundTilesABitmapElseFillsWithBrushOrColour) {
    TObjectPtr<TBitmap> tile = StripedTile();
    // A bitmap without a size must count as no bitmap at all, as the table's third and fifth rows
    // check.
    TObjectPtr<TBitmap> empty(new TBitmap);
    const TBrushHandle brush(CreateSolidBrush(RGB(10, 20, 30)));
    const struct {
        const char* what;
        TBitmap* bitmap;
        HBRUSH brush;
        COLORREF expected;
    } cases[] = {
        {"bitmap", tile.get(), brush.Get(), RGB(255, 0, 0)},
        {"no bitmap, a brush", nullptr, brush.Get(), RGB(10, 20, 30)},
        {"empty bitmap, a brush", empty.get(), brush.Get(), RGB(10, 20, 30)},
        {"no bitmap, no brush", nullptr, nullptr, RGB(40, 50, 60)},
        {"empty bitmap, no brush", empty.get(), nullptr, RGB(40, 50, 60)},
    };
    for (const auto& c : cases) {
        TDib dib(4, 4);
        // The colour is passed in every row, so the first three rows also show that it gives way
        // to a bitmap or a brush. Equal rectangles put the tile's red first column at x = 0.
        dxBarPaintBackground(dib.DC(), TRect{0, 0, 4, 4}, TRect{0, 0, 4, 4}, c.brush, TColor(RGB(40, 50, 60)),
                             c.bitmap);
        EXPECT_TRUE(Is(dib.At(0, 0), c.expected)) << c.what;
    }
}

TEST(BarFills, SizeGripChangesOnlyItsLines) {
    constexpr int size = 16;
    TDib reference(size, size);
    TRect r{0, 0, size, size};
    // The system draws the grip on a button face ground, so whatever differs from that colour in
    // the reference is a line.
    DrawFrameControl(reference.DC(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    const COLORREF background = RGB(200, 100, 50);
    TDib dib(size + 4, size + 4);
    Fill(dib, TRect{0, 0, size + 4, size + 4}, background);
    // The two-pixel margin on every side lets the loop notice drawing outside the rectangle.
    dxBarDrawSizeGrip(dib.DC(), TRect{2, 2, 2 + size, 2 + size});
    int lines = 0;
    for (int y = 0; y < size + 4; ++y)
        for (int x = 0; x < size + 4; ++x) {
            const bool inside = x >= 2 && x < 2 + size && y >= 2 && y < 2 + size;
            // The grip starts at (2, 2) here but at (0, 0) in the reference, hence the shift by 2.
            const bool line = inside && !Is(reference.At(x - 2, y - 2), Sys(COLOR_BTNFACE));
            if (line) {
                ++lines;
                const TRgb g = reference.At(x - 2, y - 2);
                EXPECT_TRUE(Near(dib.At(x, y), g, 0)) << x << ", " << y;
            } else {
                EXPECT_TRUE(Is(dib.At(x, y), background)) << x << ", " << y;
            }
        }
    // If the reference held no lines, the loop would be content with a routine that draws nothing.
    EXPECT_GT(lines, 0);
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

TEST(BarGlyphs, ChooseTheirDrawingMode) {
    // Flags: Enabled, FadeDisabled, Grayed, FlatEffects, Selected, NoDarken,
    // ShadowSelected, NoShadow; then the screen depth.
    const struct {
        // Neighbouring rows mostly differ in one flag, to show what decides. Counting from 0, row
        // 1 fades although flat and selected effects are asked for, and row 2 shows Grayed winning
        // over the lightening of row 4. Rows 5 and 6 lose the lightening to an 8-bit screen and to
        // NoDarken; rows 8 to 10 lose the shadow of row 7 to NoShadow, a missing ShadowSelected
        // and missing FlatEffects.
        bool enabled, fade, grayed, flat, selected, noDarken, shadowSelected, noShadow;
        int depth;
        TcxImageDrawMode mode;
    } cases[] = {
        {false, false, false, false, false, false, false, false, 32, dmDisabled},
        {false, true, false, true, true, false, true, false, 32, dmFaded},
        {true, false, true, true, false, false, false, false, 32, dmGrayed},
        {true, false, false, false, false, false, false, false, 32, dmNormal},
        {true, false, false, true, false, false, false, false, 32, dmLightened},
        {true, false, false, true, false, false, false, false, 8, dmNormal},
        {true, false, false, true, false, true, false, false, 32, dmNormal},
        {true, false, false, true, true, false, true, false, 32, dmShadowed},
        {true, false, false, true, true, false, true, true, 32, dmNormal},
        {true, false, false, true, true, false, false, false, 32, dmNormal},
        {true, false, false, false, true, false, true, false, 32, dmNormal},
    };
    int row = 0;
    for (const auto& c : cases) {
        TdxBarGlyphState state;
        state.Enabled = c.enabled;
        state.FadeDisabled = c.fade;
        state.Grayed = c.grayed;
        state.FlatEffects = c.flat;
        state.Selected = c.selected;
        state.NoDarken = c.noDarken;
        state.ShadowSelected = c.shadowSelected;
        state.NoShadow = c.noShadow;
        EXPECT_EQ(dxBarGlyphDrawMode(state, c.depth), c.mode) << "row " << row;
        ++row;
    }
}

TEST(BarGlyphs, ADisabledImageComesOutDisabledAndAnEnabledOneUnchanged) {
    TObjectPtr<TBitmap> red(new TBitmap);
    red->SetWidth(16);
    red->SetHeight(16);
    const TRect all{0, 0, 16, 16};
    const TBrushHandle redBrush(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(red->Canvas()->Handle(), &all, redBrush.Get());
    TObjectPtr<TCustomImageList> images(new TCustomImageList(nullptr, 16, 16));
    images->Add(red.get(), nullptr);
    for (const bool enabled : {true, false}) {
        TDib dib(20, 20);
        TdxBarGlyphState state;
        state.Enabled = enabled;
        // The glyph bitmap is null and the index is 0, so the picture comes from the image list.
        // The handle test below takes the other way, with a bitmap and index -1.
        dxBarDrawGlyph(dib.DC(), nullptr, TRect{2, 2, 18, 18}, TRect{2, 2, 18, 18}, nullptr, images.get(), 0,
                       clNone, state, false, false);
        const TRgb p = dib.At(10, 10);
        if (enabled) {
            EXPECT_TRUE(Is(p, RGB(255, 0, 0)));
        } else {
            EXPECT_FALSE(Near(p, TRgb{255, 0, 0}, 40)) << "not red";
            // The exact shade is left open; only the channels must lie close together. A pixel of
            // (160, 150, 140) sums to 20 and passes, while pure red sums to 255.
            EXPECT_LE(std::abs(p.r - p.g) + std::abs(p.g - p.b), 30) << "grey";
        }
    }
}

// ---------------------------------------------------------------------------
// Fade-in
// ---------------------------------------------------------------------------

// A window that records its extended style and alpha on every paint, and
// asks to be painted again.
struct FadeWindow {
    struct Record {
        LONG exStyle;
        BYTE alpha;
        bool hasAlpha;
    };
    // The window procedure is static, so it reaches the running test's list through this pointer.
    // Null means that paints are neither recorded nor repeated.
    static inline std::vector<Record>* records = nullptr;

    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            // BeginPaint validates the window; without it Windows would go on sending WM_PAINT
            // whether or not anything is recorded.
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
            if (records) {
                BYTE alpha = 0;
                DWORD flags = 0;
                // The call fails for a window whose layered attributes have not been set, so
                // hasAlpha keeps a real alpha of 0 apart from no alpha.
                const bool got = GetLayeredWindowAttributes(wnd, nullptr, &alpha, &flags) != 0;
                records->push_back({GetWindowLongW(wnd, GWL_EXSTYLE), alpha, got && (flags & LWA_ALPHA) != 0});
                // Asking for the next paint from within this one yields many samples during the
                // fade. The limit stops the repetition should the recording go on too long.
                if (records->size() < 10000) InvalidateRect(wnd, nullptr, FALSE);
            }
            return 0;
        }
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }

    FadeWindow() {
        // A class name can be registered only once per process, so the static keeps the atom for
        // later windows.
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"BarsFadeTestWindow";
            return RegisterClassW(&wc);
        }();
        // The window is created without WS_VISIBLE, so a test that finds it visible knows that the
        // fade-in showed it.
        wnd = CreateWindowExW(WS_EX_TOOLWINDOW, MAKEINTATOM(atom), L"", WS_POPUP, 10, 10, 60, 40, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~FadeWindow() {
        // The list is declared after the window in its test and so is destroyed first. Clearing
        // the pointer before DestroyWindow keeps late messages from writing to it.
        records = nullptr;
        DestroyWindow(wnd);
    }
    HWND wnd;
};

TEST(BarFadeIn, WithoutTimeShowsTheWindowAtOnce) {
    FadeWindow w;
    const LONG before = GetWindowLongW(w.wnd, GWL_EXSTYLE);
    dxBarFadeInWindow(w.wnd, 0);
    EXPECT_TRUE(IsWindowVisible(w.wnd));
    EXPECT_EQ(GetWindowLongW(w.wnd, GWL_EXSTYLE), before);
    EXPECT_EQ(GetWindowLongW(w.wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

TEST(BarFadeIn, FadesInAsALayeredWindowAndPutsTheStyleBack) {
    ASSERT_NE(dxBarSetLayeredWindowAttributes(), nullptr);
    FadeWindow w;
    std::vector<FadeWindow::Record> records;
    // Recording is on only around the call. A paint before the layered style is set, or after it
    // is taken off, would fail the checks below.
    FadeWindow::records = &records;
    const LONG before = GetWindowLongW(w.wnd, GWL_EXSTYLE);
    dxBarFadeInWindow(w.wnd, 150);
    FadeWindow::records = nullptr;
    EXPECT_TRUE(IsWindowVisible(w.wnd));
    EXPECT_EQ(GetWindowLongW(w.wnd, GWL_EXSTYLE), before);
    ASSERT_FALSE(records.empty()) << "the window painted during the fade";
    // Starting below the lowest alpha lets a first record of 0 pass. Equal values pass too, since
    // several paints may fall within one step, as in 0, 20, 20, 45.
    int previous = -1;
    for (const auto& r : records) {
        EXPECT_NE(r.exStyle & WS_EX_LAYERED, 0);
        // This stops the test, because without the flag the alpha is only the 0 it was initialised
        // with.
        ASSERT_TRUE(r.hasAlpha);
        EXPECT_GE(r.alpha, previous) << "the alpha never decreases";
        previous = r.alpha;
    }
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(BarDrawing, LeavesNoHandleBehind) {
    TObjectPtr<TBitmap> tile = StripedTile();
    TDib dib(40, 40);
    const TBrushHandle brush(CreateSolidBrush(RGB(1, 2, 3)));
    auto drawAll = [&] {
        const TRect r{2, 2, 30, 30};
        dxBarDrawArrow(dib.DC(), r, true, 4, false, false, false, clDefault);
        dxBarDrawArrowSized(dib.DC(), r, false, true, true, true, clDefault);
        dxBarDrawDropDownArrow(dib.DC(), r, 1, false, true, false, clRed);
        dxBarDottedFrame(dib.DC(), r);
        dxBarDoubleFrame(dib.DC(), r, COLOR_BTNSHADOW);
        dxBarFrameHighlight(dib.DC(), r);
        dxBarDrawHatch(dib.DC(), r);
        dxBarTileBitmap(dib.DC(), r, r, tile.get());
        dxBarPaintBackground(dib.DC(), r, r, nullptr, clGreen, nullptr);
        dxBarPaintBackground(dib.DC(), r, r, brush.Get(), clGreen, nullptr);
        dxBarDrawSizeGrip(dib.DC(), r);
        dxBarDrawImageOnly(dib.DC(), TRect{0, 0, 3, 3}, tile.get(), false);
        TdxBarGlyphState state;
        dxBarDrawGlyph(dib.DC(), brush.Get(), r, TRect{4, 4, 7, 7}, tile.get(), nullptr, -1, clNone, state, false,
                       true);
        // The push and pop must stay paired around the clip change. Otherwise the clip would
        // remain on the section's DC and affect the rounds that follow.
        TRegionHandle saved;
        bool exists = false;
        dxBarPushClipRegion(dib.DC(), saved, exists);
        dxBarUniteClipRect(dib.DC(), r);
        dxBarPopClipRegion(dib.DC(), saved, exists);
    };
    // One round runs before the counting, so that objects created on first use and kept afterwards
    // do not look like leaks.
    drawAll();
    const int before = testsupport::LiveHandles();
    // The GDI count covers the whole process and so also sees objects that the wrappers' own count
    // might miss.
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // A single object lost per round shows up as a difference of 100.
    for (int i = 0; i < 100; ++i) drawAll();
    EXPECT_EQ(testsupport::LiveHandles(), before);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
}

}  // namespace bars_drawing_test
