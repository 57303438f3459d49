// Nine-part and three-part images and window regions from masks.
#include "skin/sputils.h"

#include "tests/skin/skin_test_util.h"
#include "tests/support/handlescheck.h"

#include <gtest/gtest.h>

#include <vector>

using namespace skintest;

namespace {

[[maybe_unused]] const bool regionsChecked =
    testsupport::CheckNoHandlesLeft({{THandleKind::Region, "region"}, {THandleKind::WindowDC, "window DC"}});

// A 24-bit picture whose pixel (x, y) has x in red and y in green, so that
// every pixel of a composition tells where in the source it came from.
std::unique_ptr<TBitmap> CoordinatePicture(int width, int height) {
    return MakeBitmap(width, height, pf24bit, [](int x, int y) { return Argb(255, x, y, 100); });
}

int SourceX(TBitmap& bitmap, int x, int y) { return GetRValue(bitmap.Canvas()->Pixels(x, y)); }
int SourceY(TBitmap& bitmap, int x, int y) { return GetGValue(bitmap.Canvas()->Pixels(x, y)); }
bool FromSource(TBitmap& bitmap, int x, int y) { return GetBValue(bitmap.Canvas()->Pixels(x, y)) == 100; }

// A mask picture from rows of '#' (black, inside) and '.' (white).
std::unique_ptr<TBitmap> MaskOf(const std::vector<std::string>& rows) {
    return MakeBitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), pf24bit,
                      [&](int x, int y) { return rows[y][x] == '#' ? Argb(255, 0, 0, 0) : Argb(255, 255, 255, 255); });
}

std::unique_ptr<TBitmap> FlatMask(int width, int height, const std::function<bool(int, int)>& inside) {
    return MakeBitmap(width, height, pf24bit,
                      [&](int x, int y) { return inside(x, y) ? Argb(255, 0, 0, 0) : Argb(255, 255, 255, 255); });
}

struct Rect4 {
    int l, t, r, b;
    bool operator==(const Rect4&) const = default;
};

std::vector<Rect4> RectsOf(const TspRegionBlock& block) {
    std::vector<Rect4> rects;
    const auto* data = reinterpret_cast<const RGNDATA*>(block.data());
    const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i) rects.push_back({r[i].left, r[i].top, r[i].right, r[i].bottom});
    return rects;
}

// Which pixels of a width x height area the region holds: '#' in, '.' out.
std::vector<std::string> Coverage(HRGN region, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += region && PtInRegion(region, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The geometry of a 49 x 29 element with a 3-pixel left border, 5 top, 3
// right and 4 bottom, resized to width x height by moving the right and
// bottom parts (as the skinned control base does).
TspNinePart ElementResized(int width, int height, TPoint lt, TPoint rt, TPoint lb, TPoint rb) {
    TspNinePart p;
    p.LT = lt, p.RT = rt, p.LB = lb, p.RB = rb;
    p.CR = TRect{3, 5, 46, 25};
    const int dx = width - 49, dy = height - 29;
    p.NLT = lt;
    p.NRT = {rt.x + dx, rt.y};
    p.NLB = {lb.x, lb.y + dy};
    p.NRB = {rb.x + dx, rb.y + dy};
    p.NCR = TRect{3, 5, 46 + dx, 25 + dy};
    return p;
}

// ---------------------------------------------------------------------------
// Tiling and composition
// ---------------------------------------------------------------------------

TEST(SkinTiling, PlacementsCoverTheRun) {
    const struct {
        int tile, run;
        std::vector<std::pair<int, int>> placements;
    } cases[] = {
        {10, 25, {{0, 10}, {10, 10}, {20, 5}}},
        {10, 20, {{0, 10}, {10, 10}}},
        {10, 3, {{0, 3}}},
        {1, 3, {{0, 1}, {1, 1}, {2, 1}}},
        {0, 25, {}},
        {-4, 25, {}},
        {10, 0, {}},
        {10, -5, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const auto& p : TilePlacements(c.tile, c.run)) got.push_back({p.Offset, p.Length});
        EXPECT_EQ(got, c.placements) << c.tile << " over " << c.run;
    }
}

TEST(SkinCompose, ThreePartHorizontalKeepsTheEndsAndFillsTheMiddle) {
    auto source = CoordinatePicture(49, 6);
    for (bool stretch : {true, false}) {
        TBitmap target;
        ComposeThreePartH(3, 4, stretch, 87, TRect{0, 0, 49, 6}, source.get(), &target);
        ASSERT_EQ(target.Width(), 87);
        ASSERT_EQ(target.Height(), 6);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(SourceX(target, x, 2), x);
        for (int x = 83; x < 87; ++x) EXPECT_EQ(SourceX(target, x, 2), x - 38);
        for (int x = 3; x < 83; ++x) {
            const int column = SourceX(target, x, 2);
            EXPECT_GE(column, 3) << x;
            EXPECT_LE(column, 44) << x;
            if (!stretch) {
                EXPECT_EQ(column, 3 + (x - 3) % 42) << x;
            }
        }
        if (stretch) {
            EXPECT_EQ(SourceX(target, 3, 0), 3);
            EXPECT_EQ(SourceX(target, 82, 0), 44);
        }
        EXPECT_EQ(SourceY(target, 50, 5), 5);
    }
}

TEST(SkinCompose, ThreePartVerticalFromASourceRectangle) {
    // The element sits at (10, 20) of a larger picture.
    auto source = CoordinatePicture(40, 60);
    TBitmap target;
    ComposeThreePartV(2, 3, false, 30, TRect{10, 20, 15, 30}, source.get(), &target);
    ASSERT_EQ(target.Width(), 5);
    ASSERT_EQ(target.Height(), 30);
    for (int y = 0; y < 30; ++y) {
        const int expected = y < 2 ? 20 + y : y >= 27 ? 27 + (y - 27) : 22 + (y - 2) % 5;
        EXPECT_EQ(SourceY(target, 1, y), expected) << y;
        EXPECT_EQ(SourceX(target, 1, y), 11) << y;
    }
}

TEST(SkinCompose, NinePartTilesEdgesAndClientAroundFixedCorners) {
    auto source = CoordinatePicture(49, 29);
    TspNinePart p = ElementResized(87, 40, {3, 5}, {45, 5}, {3, 25}, {45, 25});
    TBitmap target;
    ComposeNinePart(p, 87, 40, TRect{0, 0, 49, 29}, source.get(), &target);
    ASSERT_EQ(target.Width(), 87);
    ASSERT_EQ(target.Height(), 40);
    // Corners unscaled.
    EXPECT_EQ(SourceX(target, 0, 0), 0);
    EXPECT_EQ(SourceY(target, 0, 0), 0);
    EXPECT_EQ(SourceX(target, 86, 39), 48);
    EXPECT_EQ(SourceY(target, 86, 39), 28);
    EXPECT_EQ(SourceX(target, 84, 1), 46);
    EXPECT_EQ(SourceY(target, 0, 38), 27);
    // Top edge tiled from LT.X with tile 42: target column 3 + 42 = 45 holds
    // source column 3 again.
    EXPECT_EQ(SourceX(target, 45, 1), 3);
    EXPECT_EQ(SourceX(target, 50, 1), 8);
    // Left edge tiled with tile height 20 from row 5.
    EXPECT_EQ(SourceY(target, 1, 25), 5);
    EXPECT_EQ(SourceY(target, 1, 30), 10);
    // Client (3, 5, 46, 25) tiled: 43 x 20 tiles.
    EXPECT_EQ(SourceX(target, 3 + 43, 5), 3);
    EXPECT_EQ(SourceY(target, 10, 5 + 20), 5);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 87; ++x) ASSERT_TRUE(FromSource(target, x, y)) << x << "," << y;
}

TEST(SkinCompose, NinePartStretchTypesFillTheClient) {
    auto source = CoordinatePicture(49, 29);
    for (int type : {0, 1, 2}) {
        TspNinePart p = ElementResized(100, 50, {3, 5}, {45, 5}, {3, 25}, {45, 25});
        p.StretchEffect = true;
        p.StretchType = type;
        p.LeftStretch = p.TopStretch = p.RightStretch = p.BottomStretch = true;
        TBitmap target;
        ComposeNinePart(p, 100, 50, TRect{0, 0, 49, 29}, source.get(), &target);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) ASSERT_TRUE(FromSource(target, x, y)) << type << ": " << x << "," << y;
        // Type 1 tiles across (the client's first column comes back after
        // 43 columns); type 2 tiles down (after 20 rows).
        if (type == 1) {
            EXPECT_EQ(SourceX(target, 3 + 43, 20), 3);
        } else if (type == 2) {
            EXPECT_EQ(SourceY(target, 20, 5 + 20), 5);
        } else {
            EXPECT_GT(SourceX(target, 3 + 43, 20), 3);  // stretched, not repeated
        }
    }
}

TEST(SkinCompose, DegenerateNinePartsLeaveTheTargetBlankOrSkipTheirTiles) {
    auto source = CoordinatePicture(49, 29);
    // RB equal to LT in X (or in Y): the target is sized and left blank.
    for (TPoint rb : {TPoint{3, 25}, TPoint{45, 5}}) {
        TspNinePart p = ElementResized(87, 29, {3, 5}, {45, 5}, {3, 25}, rb);
        TBitmap target;
        ComposeNinePart(p, 87, 29, TRect{0, 0, 49, 29}, source.get(), &target);
        ASSERT_EQ(target.Width(), 87);
        ASSERT_EQ(target.Height(), 29);
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 87; ++x) ASSERT_FALSE(FromSource(target, x, y)) << x << "," << y;
    }
    // LB.Y = LT.Y (a left edge of no rows) and every tile of zero size: the
    // composition returns with its fixed parts drawn.
    TspNinePart p = ElementResized(87, 40, {3, 5}, {3, 5}, {3, 5}, {45, 25});
    p.CR = TRect{3, 5, 3, 5};
    TBitmap target;
    ComposeNinePart(p, 87, 40, TRect{0, 0, 49, 29}, source.get(), &target);
    EXPECT_TRUE(FromSource(target, 0, 0));
    EXPECT_EQ(SourceX(target, 86, 39), 48);
}

TEST(SkinCompose, StretchedCompositionFollowsTheInnerRectangle) {
    auto source = CoordinatePicture(20, 20);
    TBitmap target;
    target.SetSize(60, 30);
    ComposeStretched(&target, source.get(), TRect{0, 0, 20, 20}, true, TRect{4, 4, 16, 16});
    EXPECT_EQ(SourceX(target, 0, 0), 0);
    EXPECT_EQ(SourceX(target, 59, 29), 19);
    EXPECT_EQ(SourceY(target, 59, 29), 19);
    EXPECT_EQ(SourceX(target, 57, 2), 17);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_TRUE(FromSource(target, x, y)) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------

TEST(SkinRegions, RunsOfBlackPixelsBecomeRectangles) {
    auto mask = MaskOf({"#.#", "###"});
    auto blocks = RegionDataFromMask(mask.get(), 0, 0);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(RectsOf(blocks[0]), (std::vector<Rect4>{{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 1, 3, 2}}));
    const auto* header = reinterpret_cast<const RGNDATAHEADER*>(blocks[0].data());
    EXPECT_EQ(header->dwSize, 32u);
    EXPECT_EQ(header->iType, 1u);
    EXPECT_EQ(blocks[0].size(), 32u + 3 * 16);

    auto moved = RegionDataFromMask(mask.get(), 10, 20);
    EXPECT_EQ(RectsOf(moved[0]), (std::vector<Rect4>{{10, 20, 11, 21}, {12, 20, 13, 21}, {10, 21, 13, 22}}));
    EXPECT_EQ(header->rcBound.right, 3);
    EXPECT_EQ(reinterpret_cast<const RGNDATAHEADER*>(moved[0].data())->rcBound.left, 10);

    TRegionHandle region = RegionFromMask(mask.get());
    EXPECT_EQ(Coverage(region.Get(), 4, 3), (std::vector<std::string>{"#.#.", "###.", "...."}));

    // Masks of odd widths (rows padded) and a colour that is nearly black.
    auto odd = MakeBitmap(5, 2, pf24bit, [](int x, int y) {
        return x == 4 ? Argb(255, 0, 0, 1) : y == 1 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
    });
    TRegionHandle oddRegion = RegionFromMask(odd.get());
    EXPECT_EQ(Coverage(oddRegion.Get(), 6, 2), (std::vector<std::string>{"####..", "......"}));
}

TEST(SkinRegions, WhiteAndEmptyMasks) {
    auto white = FlatMask(7, 3, [](int, int) { return false; });
    auto blocks = RegionDataFromMask(white.get(), 0, 0);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(RegionBlockRectCount(blocks[0]), 0);
    TRegionHandle region = RegionFromMask(white.get());
    ASSERT_TRUE(region);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region.Get(), &box), NULLREGION);

    TBitmap empty;
    EXPECT_TRUE(RegionDataFromMask(&empty, 0, 0).empty());
    EXPECT_FALSE(RegionFromMask(&empty));
    EXPECT_FALSE(RegionFromMask(nullptr));
}

TEST(SkinRegions, AMaskWithMoreRunsThanABlockKeepsThemAll) {
    // 250 x 100 pixels in a checkerboard: 12,500 runs of one pixel.
    auto mask = FlatMask(250, 100, [](int x, int y) { return (x + y) % 2 == 0; });
    auto blocks = RegionDataFromMask(mask.get(), 0, 0);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(RegionBlockRectCount(blocks[0]), spMaxRegionRects);
    EXPECT_EQ(RegionBlockRectCount(blocks[1]), 2500);
    TRegionHandle region = RegionFromMask(mask.get());
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {248, 98}, {249, 99}, {101, 81}})
        EXPECT_TRUE(PtInRegion(region.Get(), x, y)) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {249, 98}, {248, 99}, {100, 81}})
        EXPECT_FALSE(PtInRegion(region.Get(), x, y)) << x << "," << y;
}

TEST(SkinRegions, StripsOfAnElementResizedBothWays) {
    // A 49 x 29 mask whose corner pixels are white; the element grows to
    // 87 x 40.
    auto mask = FlatMask(49, 29, [](int x, int y) { return !((x == 0 || x == 48) && (y == 0 || y == 28)); });
    TspNinePart p = ElementResized(87, 40, {3, 5}, {45, 5}, {3, 25}, {45, 25});
    TRegionHandle region = RegionFromMaskStrips(p, 87, 40, mask.get());
    ASSERT_TRUE(region);
    auto rows = Coverage(region.Get(), 88, 41);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 88; ++x) {
            const bool corner = (x == 0 || x == 86) && (y == 0 || y == 39);
            const bool inside = x < 87 && y < 40 && !corner;
            EXPECT_EQ(rows[y][x] == '#', inside) << x << "," << y;
        }
}

TEST(SkinRegions, StripsOfAnElementResizedInOneDirection) {
    // The control base passes both left corners at LT and both right ones at
    // RT for a horizontal resize: the left and right tiles have no rows.
    const TPoint lt{3, 5}, rt{45, 5};
    for (bool whiteCorners : {false, true}) {
        auto mask = FlatMask(49, 29, [&](int x, int y) {
            return !(whiteCorners && ((x == 0 && y == 0) || (x == 48 && y == 28)));
        });
        TspNinePart p = ElementResized(87, 29, lt, rt, lt, rt);
        p.NLB = p.NLT;
        p.NRB = p.NRT;
        TRegionHandle region = RegionFromMaskStrips(p, 87, 29, mask.get());
        ASSERT_TRUE(region);
        auto rows = Coverage(region.Get(), 88, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 88; ++x) {
                const bool inside =
                    x < 87 && y < 29 && !(whiteCorners && ((x == 0 && y == 0) || (x == 86 && y == 28)));
                EXPECT_EQ(rows[y][x] == '#', inside) << whiteCorners << ": " << x << "," << y;
            }
    }
    // A vertical resize: both top corners at LT; the top tiles have no
    // columns. It gives a region and reads nothing outside the mask.
    auto mask = FlatMask(49, 29, [](int, int) { return true; });
    TspNinePart p = ElementResized(49, 60, lt, lt, {3, 25}, {3, 25});
    TRegionHandle region = RegionFromMaskStrips(p, 49, 60, mask.get());
    ASSERT_TRUE(region);
    EXPECT_TRUE(PtInRegion(region.Get(), 20, 40));
}

TEST(SkinRegions, NoRegionForATargetSmallerThanItsCorners) {
    auto mask = FlatMask(49, 29, [](int, int) { return true; });
    TspNinePart p = ElementResized(30, 29, {3, 5}, {45, 5}, {3, 25}, {45, 25});  // NRT.X = 26 < ... no
    p.NRT = {2, 5};
    EXPECT_FALSE(RegionFromMaskStrips(p, 30, 29, mask.get()));
    TspNinePart q = ElementResized(49, 29, {3, 5}, {45, 5}, {3, 25}, {45, 25});
    q.NLB = {3, 4};
    EXPECT_FALSE(RegionFromMaskStrips(q, 49, 29, mask.get()));
    TspNinePart r = ElementResized(49, 29, {3, 5}, {45, 5}, {3, 25}, {45, 25});
    r.NCR = TRect{3, 5, 3, 25};
    EXPECT_FALSE(RegionFromMaskStrips(r, 49, 29, mask.get()));
}

TEST(SkinRegions, RepeatedWorkLeavesNoHandles) {
    auto source = CoordinatePicture(49, 29);
    auto mask = FlatMask(49, 29, [](int x, int y) { return (x * y) % 3 != 0; });
    // The pictures' own canvases (and their DCs) are made by the first use.
    source->Canvas()->Handle();
    mask->Canvas()->Handle();
    const int bitmaps = LiveHandleCount(THandleKind::Bitmap), dcs = LiveHandleCount(THandleKind::MemoryDC);
    const int regions = LiveHandleCount(THandleKind::Region);
    for (int i = 0; i < 100; ++i) {
        TspNinePart p = ElementResized(60 + i, 30 + i % 7, {3, 5}, {45, 5}, {3, 25}, {45, 25});
        TBitmap target;
        ComposeNinePart(p, 60 + i, 30 + i % 7, TRect{0, 0, 49, 29}, source.get(), &target);
        TRegionHandle a = RegionFromMask(mask.get());
        TRegionHandle b = RegionFromMaskStrips(p, 60 + i, 30 + i % 7, mask.get());
        ASSERT_TRUE(a && b);
    }
    EXPECT_EQ(LiveHandleCount(THandleKind::Bitmap), bitmaps);
    EXPECT_EQ(LiveHandleCount(THandleKind::MemoryDC), dcs);
    EXPECT_EQ(LiveHandleCount(THandleKind::Region), regions);
}

}  // namespace
