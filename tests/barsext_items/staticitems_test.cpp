// The static and progress items on a real toolbar and in a real menu: the
// measured sizes of a static (caption, glyph, fixed sizes, indents, each
// frame), what its setters repaint and what they lay out again, its
// alignment, clicking and keyboard navigation; the progress item's range
// rules, its bar's place, thickness and filled length, its colour, what a
// position change repaints under each painter and what the window shows
// after it; both items on a toolbar docked at the left (sides swapped, the
// bar upright); nothing repainted or corrected while loading; the three item
// classes registered by the unit; and the windows and GDI objects left after
// making, showing, spinning and freeing the items 50 times.
#include "../support/itembars.h"

#include "../support/itemfixture.h"
#include "../support/handlescheck.h"

#include "platform/graphics/colors.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarContainerItemControl.h"
#include "ui/barsext/items/dxBarExtItems.h"
#include "ui/foundation/core/cxClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The units are started around the whole program (mrulist_test.cpp).

namespace {

using barsext_test::ItemBars;
using testsupport::TDib;

// The width of text in the bar window's font.
int TextWidthIn(TCustomdxBarControl* window, const std::wstring& text) {
    // The window's own DC and font are used so that the width matches what the bar measures. The
    // old font goes back before the DC is released, because a font still selected into a DC must
    // not be deleted.
    HDC dc = GetDC(window->Handle());
    const HGDIOBJ old = SelectObject(dc, window->Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window->Handle(), dc);
    return size.cx;
}

// The sum of the three channels decides: black gives 0 and counts as ink, mid grey (128, 128, 128)
// gives 384 and does not. Pure red gives 255 and is not ink either, so the light edge pixels of
// smoothed text are left out.
bool IsInk(testsupport::TRgb p) { return p.r + p.g + p.b < 200; }

// The first and last columns within r that hold text ink; (-1, -1) when none.
std::pair<int, int> InkColumns(const TDib& dib, const TRect& r) {
    // Columns are scanned from left to right, so the first one with ink sets left and every later
    // one moves right along. One dark pixel settles a column, hence the break. The right and
    // bottom edges of r are outside the scan, as usual for a TRect.
    int left = -1;
    int right = -1;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (IsInk(dib.At(x, y))) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

// The window's pixels as they stand on the display once it has painted.
std::unique_ptr<TDib> Shown(TCustomdxBarControl* window) {
    // UpdateWindow has a pending WM_PAINT handled before it returns. The pixels are then copied
    // from the window instead of being drawn afresh, so a strip that a partial repaint failed to
    // cover would still show its old content here.
    UpdateWindow(window->Handle());
    auto dib = std::make_unique<TDib>(window->ClientWidth(), window->ClientHeight());
    HDC dc = GetDC(window->Handle());
    BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window->Handle(), dc);
    return dib;
}

TRect UpdateRectOf(TCustomdxBarControl* window) {
    // The result is the bounding box of the pending update region, empty when nothing waits. FALSE
    // keeps the call from erasing the background, and the region is not validated, so asking does
    // not change the answer of a later call.
    RECT r{};
    GetUpdateRect(window->Handle(), &r, FALSE);
    return r;
}

bool RepaintPending(TCustomdxBarControl* window) { return GetUpdateRect(window->Handle(), nullptr, FALSE) != FALSE; }

}  // namespace

// ---------------------------------------------------------------------------
// Static item
// ---------------------------------------------------------------------------

TEST(StaticItem, ToolbarSizesFollowCaptionGlyphFixedSizesIndentsAndFrame) {
    ItemBars f;
    const int caption = TextWidthIn(f.Toolbar(), L"Ready");
    const int textSize = f.Toolbar()->TextHeight();
    const auto glyph = itemcontrol_test::Square(16);
    struct Case {
        const char* name;
        std::function<void(TdxBarStatic*)> setUp;
        // The expected size from the caption's width, the text size, the
        // glyph area and the frame's widths.
        std::function<TSize(const TSize& glyphArea, const TRect& frame)> expected;
    };
    // Expected sizes on a toolbar. With a caption 30 pixels wide and a text size of 15, the plain
    // caption gives 30 + 15 / 2 = 37 wide and 15 - 3 = 12 high. With a glyph, the glyph area and 4
    // pixels take the place of the half text size, and the height is the larger of the two parts.
    std::vector<Case> cases{
        {"caption", [](TdxBarStatic*) {},
         [&](const TSize&, const TRect&) { return TSize{caption + textSize / 2, textSize - 3}; }},
        {"glyph and caption", [&](TdxBarStatic* s) { s->SetGlyph(glyph.get()); },
         [&](const TSize& g, const TRect&) { return TSize{g.cx + caption + 4, std::max<int>(g.cy, textSize - 3)}; }},
        {"fixed size",
         [](TdxBarStatic* s) {
             // Fixed sizes replace the measured ones outright: neither caption nor text size is
             // added to 80 by 30.
             s->SetWidth(80);
             s->SetHeight(30);
         },
         [](const TSize&, const TRect&) { return TSize{80, 30}; }},
        {"left indent", [](TdxBarStatic* s) { s->SetLeftIndent(10); },
         [&](const TSize&, const TRect&) { return TSize{caption + textSize / 2 + 10, textSize - 3}; }},
    };
    // The style is captured by value because the loop variable is gone by the time setUp runs. The
    // expected size may refer to caption and textSize, which live as long as the cases do.
    for (TdxBarStaticBorderStyle style : {sbsLowered, sbsRaised, sbsEtched, sbsBump})
        cases.push_back({"frame", [style](TdxBarStatic* s) { s->SetBorderStyle(style); },
                         [&](const TSize&, const TRect& b) {
                             return TSize{caption + textSize / 2 + b.left + b.right, textSize - 3 + b.top + b.bottom};
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxBarStatic* item = f.New<TdxBarStatic>(L"Ready");
        f.AddToToolbar(item);
        // The set-up runs with the item already on the toolbar, and a size setter may make the
        // bar's controls anew. The control is therefore looked up only after it.
        c.setUp(item);
        auto* control = f.OnToolbar<TdxBarStaticControl>(item);
        ASSERT_NE(nullptr, control);
        // The glyph area and both calculated sizes are read below, so the draw parameters are
        // brought up to date first.
        control->CalcDrawParams(true);
        TRect frame{};
        f.manager->DefaultPainter()->GetStaticBorderWidths(f.Toolbar(), item->BorderStyle(), frame);
        // With a frame of zero width the frame cases would expect the same size as the bare
        // caption and prove nothing.
        if (item->BorderStyle() != sbsNone) {
            EXPECT_GT(frame.left, 0);
        }
        const TSize expected = c.expected(control->DrawParams()->GlyphAreaSize, frame);
        EXPECT_EQ(expected.cx, control->GetCalculatedWidth());
        EXPECT_EQ(expected.cy, control->GetCalculatedHeight());
        // Freed at the end of its round, so the next case starts with a new item and the toolbar
        // does not fill up with old ones.
        item->Free();
    }
}

TEST(StaticItem, InAMenuTheHeightIsTheTextSizeAndTheFrame) {
    ItemBars f;
    f.staticItem->SetBorderStyle(sbsEtched);
    TdxBarSubMenuControl* menu = f.OpenMenu();
    ASSERT_NE(nullptr, menu);
    auto* control = f.InMenu<TdxBarStaticControl>(f.staticItem);
    ASSERT_NE(nullptr, control);
    TRect frame{};
    // No window is passed for the menu's frame. Unlike on the toolbar, nothing is taken off the
    // text size: a text height of 15 in a frame of 1 pixel above and below gives 17, where the
    // toolbar would give 14.
    f.manager->DefaultPainter()->GetStaticBorderWidths(nullptr, sbsEtched, frame);
    EXPECT_EQ(menu->TextHeight() + frame.top + frame.bottom, control->GetCalculatedHeight());
}

TEST(StaticItem, SizeSettersLayTheBarsOutAgainAndAFrameOnAFixedSizeOnlyRepaints) {
    struct Case {
        const char* name;
        std::function<void(TdxBarStatic*)> before;
        std::function<void(TdxBarStatic*)> change;
        bool laidOut;
    };
    // The third column tells whether the change must lay the bars out again. The negative width
    // starts from 80 because -5 is kept as 0, which makes it a real change of size. Alignment
    // moves the caption inside an unchanged rectangle, so a repaint is enough.
    const Case cases[] = {
        {"negative width", [](TdxBarStatic* s) { s->SetWidth(80); }, [](TdxBarStatic* s) { s->SetWidth(-5); }, true},
        {"height", [](TdxBarStatic*) {}, [](TdxBarStatic* s) { s->SetHeight(40); }, true},
        {"right indent", [](TdxBarStatic*) {}, [](TdxBarStatic* s) { s->SetRightIndent(4); }, true},
        {"frame, both sizes fixed",
         [](TdxBarStatic* s) {
             // With both sizes fixed a frame cannot alter 80 by 30, so nothing needs a new layout.
             // In the next case the height is still measured, the frame adds to it, and the bar
             // has to be laid out again.
             s->SetWidth(80);
             s->SetHeight(30);
         },
         [](TdxBarStatic* s) { s->SetBorderStyle(sbsBump); }, false},
        {"frame, height measured", [](TdxBarStatic* s) { s->SetWidth(80); },
         [](TdxBarStatic* s) { s->SetBorderStyle(sbsBump); }, true},
        {"alignment", [](TdxBarStatic*) {}, [](TdxBarStatic* s) { s->SetAlignment(taRightJustify); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemBars f;
        c.before(f.staticItem);
        // Layout work left over from the fixture and from before() has to finish here. Otherwise
        // it could replace the watched control later and pass for the effect of the change.
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        TcxObjectLife control(f.OnToolbar(f.staticItem));
        // Emptying the update region means that whatever is pending after the change was asked for
        // by the change itself.
        ValidateRect(f.Toolbar()->Handle(), nullptr);
        c.change(f.staticItem);
        // Laying the bar out again makes its controls anew.
        EXPECT_EQ(c.laidOut, !control.Alive());
        if (!c.laidOut) {
            EXPECT_TRUE(RepaintPending(f.Toolbar()));
        }
    }
    // Negative sizes and indents are stored as 0, not refused: the old value does not stay.
    ItemBars f;
    f.staticItem->SetWidth(-5);
    EXPECT_EQ(0, f.staticItem->Width());
    f.staticItem->SetLeftIndent(-3);
    EXPECT_EQ(0, f.staticItem->LeftIndent());
}

TEST(StaticItem, LeftIndentMovesTheCaptionAndRightAlignmentPutsItAtTheRight) {
    struct Case {
        TAlignment alignment;
        int leftIndent;
    };
    // Builds a fixture of its own for each case and hands back the item's rectangle together with
    // the ink found in it. The rectangles can differ between fixtures, so the checks below compare
    // distances from the item's edge and not raw columns.
    auto inkOf = [](const Case& c) {
        ItemBars f;
        // A width of 200 is far more than the caption needs, which leaves room for the alignment
        // to show.
        f.staticItem->SetWidth(200);
        f.staticItem->SetAlignment(c.alignment);
        f.staticItem->SetLeftIndent(c.leftIndent);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        TdxBarItemControl* control = f.OnToolbar(f.staticItem);
        const TRect r = control->GetItemRect();
        const auto ink = InkColumns(*ItemBars::Render(f.Toolbar()), r);
        return std::make_pair(r, ink);
    };
    const auto [r0, plain] = inkOf({taLeftJustify, 0});
    const auto [r10, indented] = inkOf({taLeftJustify, 10});
    const auto [rr, right] = inkOf({taRightJustify, 0});
    // InkColumns gives -1 when it finds no text, and the differences below would then be
    // meaningless.
    ASSERT_GE(plain.first, 0);
    // The indent moves the ink by its full amount: a caption whose ink starts 5 pixels into the
    // item starts 15 pixels in with an indent of 10.
    EXPECT_EQ(plain.first - r0.left + 10, indented.first - r10.left);
    EXPECT_LT(plain.first - r0.left, 20);
    // Both ends are checked: the ink must stop within 12 pixels of the right edge and start beyond
    // column 100 of the 200, so a caption stretched or centred across the item would fail.
    EXPECT_GT(right.second, rr.right - 12);
    EXPECT_GT(right.first - rr.left, 100);
}

TEST(StaticItem, AClickFiresAndClosesTheMenuOnlyWithAllowClickAndTheKeyboardSkipsItEitherWay) {
    for (bool allowClick : {false, true}) {
        SCOPED_TRACE(allowClick ? "AllowClick" : "no AllowClick");
        ItemBars f;
        f.staticItem->SetAllowClick(allowClick);
        int clicks = 0;
        f.staticItem->SetOnClick([&](TObject*) { ++clicks; });
        TdxBarSubMenuControl* menu = f.OpenMenu();
        ASSERT_NE(nullptr, menu);
        // Starts from the item's neighbour above, so that a single Down key has to step over both
        // the static and the progress item to reach the spin edit. SendMessageW returns only after
        // the menu has handled the key.
        menu->SelectItemControl(f.InMenu(f.first));
        SendMessageW(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0);
        // The static and the progress item are passed over.
        EXPECT_EQ(f.InMenu(f.spin), menu->GetSelectedControl());
        EXPECT_EQ(allowClick, f.InMenu(f.staticItem)->CanClick());
        // The click is made on the control directly, so it arrives even where CanClick() is false.
        // Without AllowClick the handler must stay silent and the menu open.
        f.InMenu(f.staticItem)->Click(true, 0);
        EXPECT_EQ(allowClick ? 1 : 0, clicks);
        // The menu is fetched again because the click may have freed the window behind the earlier
        // pointer. A menu that is gone and one that is merely hidden both count as closed.
        TdxBarSubMenuControl* after = f.Menu();
        EXPECT_EQ(allowClick, !after || !IsWindowVisible(after->Handle()));
    }
}

// ---------------------------------------------------------------------------
// Progress item
// ---------------------------------------------------------------------------

TEST(ProgressItem, RangeAndPositionStayOrderedAndAClampedRepeatRepaintsNothing) {
    struct Step {
        std::function<void(TdxBarProgressItem*)> set;
        int min, max, position;
    };
    // The steps build on one another, so their order matters. A minimum of 150 pulls the maximum
    // and the position up with it, and a maximum of -10 then pulls all three down. SetRange(0,
    // 100) lifts the position from -10 to 0, and SetRange(10, 20) lifts it from 0 to 10.
    const std::vector<Step> steps{
        {[](TdxBarProgressItem* p) { p->SetMin(150); }, 150, 150, 150},
        {[](TdxBarProgressItem* p) { p->SetMax(-10); }, -10, -10, -10},
        {[](TdxBarProgressItem* p) { p->SetRange(0, 100); }, 0, 100, 0},
        {[](TdxBarProgressItem* p) { p->SetPosition(500); }, 0, 100, 100},
        {[](TdxBarProgressItem* p) { p->SetPosition(-7); }, 0, 100, 0},
        {[](TdxBarProgressItem* p) { p->SetRange(10, 20); }, 10, 20, 10},
    };
    ItemBars f;
    EXPECT_EQ(sbsLowered, f.progress->BorderStyle());
    EXPECT_EQ(10, f.progress->Step());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].set(f.progress);
        EXPECT_EQ(steps[i].min, f.progress->Min());
        EXPECT_EQ(steps[i].max, f.progress->Max());
        EXPECT_EQ(steps[i].position, f.progress->Position());
    }
    // The position already stands at the upper end and is painted. Asking for 500 is cut to 100,
    // which equals the stored value, so no repaint may follow.
    f.progress->SetRange(0, 100);
    f.progress->SetPosition(100);
    UpdateWindow(f.Toolbar()->Handle());
    ValidateRect(f.Toolbar()->Handle(), nullptr);
    f.progress->SetPosition(500);
    EXPECT_FALSE(RepaintPending(f.Toolbar()));
}

TEST(ProgressItem, WhileLoadingNothingRepaintsOrIsLaidOutAndTheRangeLeavesThePosition) {
    ItemBars f;
    f.progress->SetPosition(50);
    UpdateWindow(f.Toolbar()->Handle());
    // Watches the control made before loading starts. A new layout would replace it, so its
    // survival shows that none took place.
    TcxObjectLife control(f.OnToolbar(f.progress));
    ValidateRect(f.Toolbar()->Handle(), nullptr);
    f.progress->SetComponentState(csLoading);
    // Outside loading, this range would lift the position from 50 to 60. While loading it stays at
    // 50, outside the range.
    f.progress->SetRange(60, 80);
    f.progress->SetColor(clRed);
    f.progress->SetSmooth(true);
    f.progress->SetBorderStyle(sbsBump);
    f.progress->SetWidth(300);
    f.progress->SetAlignment(taRightJustify);
    EXPECT_EQ(50, f.progress->Position());
    // The two limits are kept in order even while loading: a maximum of 10 takes the minimum of 60
    // down to 10. The position alone is left as it was, now above both.
    f.progress->SetMax(10);
    EXPECT_EQ(10, f.progress->Min());
    EXPECT_EQ(50, f.progress->Position());
    // Clearing the flag must not set off the held-back work either, which is why the control and
    // the update region are checked only after it.
    f.progress->ClearComponentState(csLoading);
    EXPECT_TRUE(control.Alive());
    EXPECT_FALSE(RepaintPending(f.Toolbar()));
}

TEST(ProgressItem, ABarOf150PixelsAtTheRightEndBesideTheStaticSize) {
    for (bool caption : {true, false}) {
        SCOPED_TRACE(caption ? "caption" : "no caption");
        ItemBars f;
        // A static of the same caption and frame, for the static width with
        // a caption.
        TdxBarStatic* twin = f.New<TdxBarStatic>(L"Load");
        // The twin has to match the progress item in frame and in whether the caption shows, since
        // its calculated width is taken as the static part of the progress item.
        twin->SetBorderStyle(sbsLowered);
        twin->SetShowCaption(caption);
        f.progress->SetShowCaption(caption);
        f.AddToToolbar(twin);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        auto* control = f.OnToolbar<TdxBarProgressControl>(f.progress);
        ASSERT_NE(nullptr, control);
        control->CalcDrawParams(true);
        TRect frame{};
        f.manager->DefaultPainter()->GetStaticBorderWidths(f.Toolbar(), sbsLowered, frame);
        // Without caption or glyph the static part is the frame alone.
        const int staticWidth = caption ? f.OnToolbar(twin)->GetCalculatedWidth() : frame.left + frame.right;
        // With a caption, the bar adds 150 pixels and a gap of 2 at its right. Without one there
        // is a gap of 2 on both sides. For a frame 1 pixel wide that makes 2 + 154 = 156, with the
        // bar starting 3 pixels in and ending 3 pixels before the item's right edge.
        EXPECT_EQ(staticWidth + (caption ? 152 : 154), control->GetCalculatedWidth());
        const TRect item = control->GetItemRect();
        const TRect bar = control->GetBarRect();
        EXPECT_EQ(150, bar.right - bar.left);
        EXPECT_EQ(item.right - frame.right - 2, bar.right);
    }
}

TEST(ProgressItem, TheBarKeepsTwoThirdsOfTheInnerHeightWithTheItemsParity) {
    ItemBars f;
    TRect frame{};
    f.manager->DefaultPainter()->GetStaticBorderWidths(f.Toolbar(), sbsLowered, frame);
    for (int height : {20, 21, 30, 31, 37}) {
        SCOPED_TRACE(height);
        f.progress->SetHeight(height);
        // A new height lays the toolbar out again and replaces its controls, so the layout is
        // completed and the control looked up anew for each height.
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        auto* control = f.OnToolbar<TdxBarProgressControl>(f.progress);
        ASSERT_NE(nullptr, control);
        const TRect item = control->GetItemRect();
        // The thickness is worked out from the height asked for, which holds only if the item
        // really got that height.
        ASSERT_EQ(height, item.bottom - item.top);
        // MulDiv rounds to the nearest whole number. With a frame of 1 pixel above and below, a
        // height of 30 leaves 28, and two thirds of that is 19. This is odd where 30 is even, so
        // the bar becomes 20 thick and 5 pixels remain on each side. With 19 the remaining 11
        // could not be split evenly.
        int expected = MulDiv(height - frame.top - frame.bottom, 2, 3);
        if (expected % 2 != height % 2) ++expected;
        const TRect bar = control->GetBarRect();
        EXPECT_EQ(expected, bar.bottom - bar.top);
        // Centred: as much room above the bar as below it.
        EXPECT_EQ(bar.top - item.top, item.bottom - bar.bottom);
    }
}

TEST(ProgressItem, FillsItsShareOfTheBarInItsColourOrThePaintersAndNothingWithoutARange) {
    struct Case {
        const char* name;
        TColor color;
        int min, max, position;
        double filled;  // the share of the bar filled
    };
    // The last case has equal limits, so there is no span to take a share of. The bar must stay
    // empty even though the position stands at the maximum.
    const Case cases[] = {
        {"red half", clRed, 0, 100, 50, 0.5},
        {"painter's colour, a quarter", clDefault, 0, 100, 25, 0.25},
        {"no range", clRed, 5, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemBars f;
        // A smooth bar is filled without gaps, which lets the loop below expect the fill colour in
        // each column before the edge.
        f.progress->SetSmooth(true);
        f.progress->SetColor(c.color);
        f.progress->SetRange(c.min, c.max);
        f.progress->SetPosition(c.position);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        auto* control = f.OnToolbar<TdxBarProgressControl>(f.progress);
        ASSERT_NE(nullptr, control);
        const auto dib = ItemBars::Render(f.Toolbar());
        const TRect bar = control->GetBarRect();
        const COLORREF fill = ColorToRGB(c.color == clDefault ? f.manager->DefaultPainter()->GetProgressBarColor() : c.color);
        // For a bar of 150 pixels, a half ends at 75 and a quarter at 37.5, cut to 37 here.
        const int edge = bar.left + static_cast<int>((bar.right - bar.left) * c.filled);
        const int y = (bar.top + bar.bottom) / 2;
        // The outermost columns of the bar are left out. With an empty bar the edge is bar.left
        // itself, so no column looked at may carry the fill colour.
        for (int x = bar.left + 1; x < bar.right - 1; ++x) {
            // A length such as 37.5 may be rounded either way, so the columns around the edge are
            // not judged. The check of GetPositionPixels() below allows half a pixel for the same
            // reason.
            if (x == edge || x == edge - 1) continue;
            EXPECT_EQ(x < edge, testsupport::Is(dib->At(x, y), fill)) << "x " << x;
        }
        EXPECT_NEAR((bar.right - bar.left) * c.filled, control->GetPositionPixels(), 0.5);
    }
}

TEST(ProgressItem, APositionChangeRepaintsTheChangedSpanOrTheWholeBarAndTheWindowShowsTheNewLength) {
    struct Case {
        TdxBarManagerStyle style;
        bool spanOnly;
    };
    const Case cases[] = {{bmsFlat, true}, {bmsOffice11, true}, {bmsStandard, true}, {bmsXP, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ItemBars f(c.style);
        // ProgressDrawsThemed() is true here for the three painters that repaint only the changed
        // span, and false for bmsXP, where the whole bar is repainted.
        EXPECT_EQ(c.spanOnly, f.manager->DefaultPainter()->ProgressDrawsThemed());
        f.progress->SetSmooth(true);
        f.progress->SetColor(clRed);
        f.progress->SetPosition(20);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        auto* control = f.OnToolbar<TdxBarProgressControl>(f.progress);
        ASSERT_NE(nullptr, control);
        // The first position has to be painted and the region emptied before the change, or the
        // update rectangle would also hold older areas.
        UpdateWindow(f.Toolbar()->Handle());
        const TRect bar = control->GetBarRect();
        const int length = bar.right - bar.left;
        ValidateRect(f.Toolbar()->Handle(), nullptr);
        f.progress->SetPosition(30);
        // Going from 20 to 30 on a bar of 150 pixels changes the columns from 30 up to 45, and
        // nothing outside them may be marked.
        const TRect expected = c.spanOnly ? TRect{bar.left + MulDiv(length, 20, 100), bar.top,
                                                  bar.left + MulDiv(length, 30, 100), bar.bottom}
                                          : bar;
        EXPECT_TRUE(testsupport::SameRect(expected, UpdateRectOf(f.Toolbar())));
        if (c.style == bmsXP) continue;  // the theme draws its own chunks
        // The first value repeats the present position. The others go down as well as up, because
        // a shrinking bar must wipe the old fill while a growing one adds to it.
        for (int position : {30, 10, 90, 0, 55}) {
            SCOPED_TRACE(position);
            f.progress->SetPosition(position);
            const auto shown = Shown(f.Toolbar());
            // MulDiv rounds halves up: 55 of 100 on 150 pixels is 82.5 and gives 83, so column 82
            // is filled and column 83 is not. At position 0 there is no filled column before the
            // edge, and that check is skipped.
            const int edge = bar.left + MulDiv(length, position, 100);
            const int y = (bar.top + bar.bottom) / 2;
            if (edge - 1 > bar.left) {
                EXPECT_TRUE(testsupport::Is(shown->At(edge - 1, y), RGB(255, 0, 0)));
            }
            EXPECT_FALSE(testsupport::Is(shown->At(edge, y), RGB(255, 0, 0)));
        }
    }
}

TEST(ProgressItem, InAMenuTheBarKeepsClearOfTheIconColumn) {
    ItemBars f;
    f.progress->SetPosition(100);
    f.progress->SetColor(clRed);
    f.progress->SetSmooth(true);
    TdxBarSubMenuControl* menu = f.OpenMenu();
    ASSERT_NE(nullptr, menu);
    auto* control = f.InMenu<TdxBarProgressControl>(f.progress);
    ASSERT_NE(nullptr, control);
    const TRect bar = control->GetBarRect();
    EXPECT_EQ(150, bar.right - bar.left);
    EXPECT_GE(bar.left, control->GetItemRect().left + menu->IconColumnWidth());
    const auto dib = ItemBars::Render(menu);
    // Looks at the middle of the bar, 75 of its 150 pixels in, where the full position must show
    // the item's colour.
    EXPECT_TRUE(testsupport::Is(dib->At(bar.left + 75, (bar.top + bar.bottom) / 2), RGB(255, 0, 0)));
}

// ---------------------------------------------------------------------------
// On a toolbar docked at the left
// ---------------------------------------------------------------------------

namespace {

// The fixture's toolbar docked at the left of a form tall enough for all of
// its items, where the toolbar turns its text.
void DockAtTheLeft(ItemBars& f) {
    f.form->SetBounds(100, 40, 760, 700);
    // Docking lays the bar out in the other direction. Callers look their controls up again
    // afterwards and do not keep pointers from before.
    f.bar->SetDockingStyle(dsLeft);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    // The swapped sizes expected by the tests below rest on the turned text, so this is checked
    // before they go on.
    EXPECT_TRUE(f.Toolbar()->IsTextRotated());
}

}  // namespace

TEST(StaticItem, OnAVerticalToolbarTheMeasuredWidthRunsDownAndTheHeightAcross) {
    struct Case {
        const char* name;
        std::function<void(TdxBarStatic*)> setUp;
    };
    const Case cases[] = {
        {"caption", [](TdxBarStatic*) {}},
        {"caption and frame", [](TdxBarStatic* s) { s->SetBorderStyle(sbsRaised); }},
        {"fixed size",
         [](TdxBarStatic* s) {
             s->SetWidth(80);
             s->SetHeight(30);
         }},
        {"indents", [](TdxBarStatic* s) {
             s->SetLeftIndent(10);
             s->SetRightIndent(6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemBars f;
        TdxBarStatic* item = f.New<TdxBarStatic>(L"Ready");
        c.setUp(item);
        f.AddToToolbar(item);
        auto* across = f.OnToolbar<TdxBarStaticControl>(item);
        ASSERT_NE(nullptr, across);
        across->CalcDrawParams(true);
        // The sizes are copied out before docking, since the control they come from is not used
        // after it.
        const TSize horizontal{across->GetCalculatedWidth(), across->GetCalculatedHeight()};
        // If both sizes were equal, swapped and unswapped results could not be told apart.
        ASSERT_NE(horizontal.cx, horizontal.cy);
        DockAtTheLeft(f);
        auto* down = f.OnToolbar<TdxBarStaticControl>(item);
        ASSERT_NE(nullptr, down);
        down->CalcDrawParams(true);
        EXPECT_EQ(horizontal.cx, down->GetCalculatedHeight());
        EXPECT_EQ(horizontal.cy, down->GetCalculatedWidth());
        const TRect r = down->GetItemRect();
        // The item's actual rectangle is compared only along the toolbar. Its width across is not
        // checked, just the calculated one.
        EXPECT_EQ(horizontal.cx, r.bottom - r.top);
    }
}

TEST(ProgressItem, OnAVerticalToolbarTheBarStandsAtTheLowerEndFillsDownwardsAndRepaintsTheChangedSpan) {
    ItemBars f;
    f.progress->SetSmooth(true);
    f.progress->SetColor(clRed);
    f.progress->SetPosition(20);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    auto* across = f.OnToolbar<TdxBarProgressControl>(f.progress);
    ASSERT_NE(nullptr, across);
    // Kept as the expected length down the toolbar: the item's calculated width turns into its
    // calculated height there.
    const int horizontalWidth = across->GetCalculatedWidth();
    DockAtTheLeft(f);
    auto* control = f.OnToolbar<TdxBarProgressControl>(f.progress);
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(horizontalWidth, control->GetCalculatedHeight());
    TRect frame{};
    f.manager->DefaultPainter()->GetStaticBorderWidths(f.Toolbar(), sbsLowered, frame);
    const TRect item = control->GetItemRect();
    const TRect bar = control->GetBarRect();
    // Upright: 150 pixels long, ending above the frame at the item's lower
    // end, two thirds of the inner width thick with the width's parity, in
    // the middle across.
    EXPECT_EQ(150, bar.bottom - bar.top);
    // The frame turns with the text: its right side lies at the item's lower end, and its top and
    // bottom sides lie across the toolbar. That is why frame.right is used here and frame.top and
    // frame.bottom are taken off the width below.
    EXPECT_EQ(item.bottom - frame.right - 2, bar.bottom);
    const int width = item.right - item.left;
    int thickness = MulDiv(width - frame.top - frame.bottom, 2, 3);
    if (thickness % 2 != width % 2) ++thickness;
    EXPECT_EQ(thickness, bar.right - bar.left);
    EXPECT_EQ(bar.left - item.left, item.right - bar.right);
    EXPECT_EQ(MulDiv(150, 20, 100), control->GetPositionPixels());

    // A change repaints the span between the old and the new length, down
    // the bar.
    UpdateWindow(f.Toolbar()->Handle());
    ValidateRect(f.Toolbar()->Handle(), nullptr);
    f.progress->SetPosition(30);
    // From 20 to 30 the filled length grows from 30 to 45 pixels, so only that strip, over the
    // bar's full thickness, may be pending.
    EXPECT_TRUE(testsupport::SameRect(TRect{bar.left, bar.top + MulDiv(150, 20, 100), bar.right,
                                            bar.top + MulDiv(150, 30, 100)},
                                      UpdateRectOf(f.Toolbar())));
    // Filled from the top down to the position's share.
    const int x = (bar.left + bar.right) / 2;
    // The positions move both ways, so filling and wiping are both seen in the window. The longest
    // fill, 90, ends 135 pixels down, which leaves the pixel near the lower end unfilled in each
    // round. A bar filling upwards would fail there.
    for (int position : {30, 90, 10, 55}) {
        SCOPED_TRACE(position);
        f.progress->SetPosition(position);
        const auto shown = Shown(f.Toolbar());
        const int edge = bar.top + MulDiv(150, position, 100);
        EXPECT_TRUE(testsupport::Is(shown->At(x, bar.top + 1), RGB(255, 0, 0)));
        EXPECT_TRUE(testsupport::Is(shown->At(x, edge - 1), RGB(255, 0, 0)));
        EXPECT_FALSE(testsupport::Is(shown->At(x, edge), RGB(255, 0, 0)));
        EXPECT_FALSE(testsupport::Is(shown->At(x, bar.bottom - 2), RGB(255, 0, 0)));
    }
}

// ---------------------------------------------------------------------------
// Registration, handles
// ---------------------------------------------------------------------------

// The static, spin-edit and progress items and the recent-files list: each
// registered in this order with its control class and listed, all taken
// back by the unit's end and registered again by its start.
TEST(ExtItemsUnit, RegistersTheFourListedClassesInOrderAndTakesThemBack) {
    TdxBarItemList* list = dxBarItemList();
    ASSERT_NE(nullptr, list);
    const struct {
        TClass item, control;
    } rows[] = {
        {TdxBarStatic::StaticClass(), TdxBarStaticControl::StaticClass()},
        {TdxBarSpinEdit::StaticClass(), TdxBarSpinEditControl::StaticClass()},
        {TdxBarProgressItem::StaticClass(), TdxBarProgressControl::StaticClass()},
        {TdxBarMRUListItem::StaticClass(), TdxBarContainerItemControl::StaticClass()},
    };
    // Looks through the visible classes only. A class can be registered without being listed
    // there, so this is checked apart from IndexOf().
    auto listed = [&](TClass itemClass) {
        for (int i = 0; i < list->VisibleItemCount(); ++i)
            if (list->VisibleItemClasses(i) == itemClass) return true;
        return false;
    };
    // Starting from -1 makes the first comparison demand that the class is registered at all.
    // After that the indices only have to rise; other classes may stand between them.
    int previous = -1;
    for (const auto& row : rows) {
        const int index = list->IndexOf(row.item);
        EXPECT_GT(index, previous);
        previous = index;
        EXPECT_EQ(row.control, list->FindControlClass(row.item));
        EXPECT_TRUE(listed(row.item));
    }
    // The checks between this call and the start below are EXPECTs, which do not leave the test on
    // failure. The unit is therefore started again in either case, and later tests in the same
    // program find their classes registered.
    FinishBarExtItemsUnit();
    for (const auto& row : rows) EXPECT_EQ(-1, list->IndexOf(row.item));
    StartBarExtItemsUnit();
    for (const auto& row : rows) {
        EXPECT_EQ(row.control, list->FindControlClass(row.item));
        EXPECT_TRUE(listed(row.item));
    }
}

TEST(ExtItems, MakingShowingSpinningAndFreeingTheItems50TimesLeavesNoWindowOrHandle) {
    ItemBars f;
    // One full life of the three items. Each is linked to the toolbar and to the submenu, so it
    // gets a control in both places.
    auto round = [&] {
        auto* s = f.New<TdxBarStatic>(L"Static");
        s->SetBorderStyle(sbsEtched);
        auto* p = f.New<TdxBarProgressItem>(L"Progress");
        auto* e = f.New<TdxBarSpinEdit>(L"Spin");
        for (TdxBarItem* item : {static_cast<TdxBarItem*>(s), static_cast<TdxBarItem*>(p), static_cast<TdxBarItem*>(e)}) {
            f.bar->ItemLinks()->AddItem(item);
            f.more->ItemLinks()->AddItem(item);
        }
        f.Toolbar()->Rebuild();
        p->SetPosition(40);
        ItemBars::Render(f.Toolbar());
        if (f.OpenMenu()) ItemBars::Render(f.Menu());
        f.CloseMenu();
        auto* spin = f.OnToolbar<TdxBarSpinEditControl>(e);
        // The spin edit is activated and clicked first, because the mouse and timer messages below
        // go to its own window.
        f.Toolbar()->SelectAndActivateControl(spin);
        spin->Click(false, 0);
        const TRect& up = spin->PartRects()[TdxBarSpinEditControl::UpButtonPart];
        // The button's rectangle is in the toolbar's coordinates, while the mouse message needs a
        // point in the edit's.
        const TPoint at = spin->ParentPointToEdit(TPoint{(up.left + up.right) / 2, (up.top + up.bottom) / 2});
        SendMessageW(spin->GetWindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // The timer messages are sent by hand, the delay before the repeat, so that a held button
        // is played through without waiting for real time to pass. The button-up message then ends
        // the hold before the items are freed.
        SendMessageW(spin->GetWindowHandle(), WM_TIMER, TdxBarSpinEditControl::DelayTimer, 0);
        SendMessageW(spin->GetWindowHandle(), WM_TIMER, TdxBarSpinEditControl::RepeatTimer, 0);
        SendMessageW(spin->GetWindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        s->Free();
        p->Free();
        e->Free();
        // Lets work queued by freeing the items finish, so that it is not counted as something
        // left behind.
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    };
    // The first round runs uncounted. Whatever is made once and then kept for reuse exists after
    // it, so the window count and the 50 rounds that follow show only what each further round
    // leaves.
    round();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(0, testsupport::HandlesLeftBy(round, 50));
    EXPECT_EQ(windows, testsupport::CountThreadWindows());
}
