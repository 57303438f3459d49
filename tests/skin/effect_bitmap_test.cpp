// The transition pictures: copies of bitmaps and each transition's result.
#include "skin/speffbmp.h"
#include "tests/skin/skin_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace skintest;

namespace {

// Runs the transitions of TspEffectBmp on small pictures whose every channel is known and compares
// the result with values worked out by hand. The picture a transition is called on is the own
// picture and receives the result in place; the one passed in is Other and supplies the incoming
// image. K is the progress, from all own at one end to Other at the other, with values outside 0
// to 1 and NaN tried as well. Pictures of unequal size must be left as they were. Most tests are
// tables of cases run through one loop, so a new case usually needs only a new row.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The blue channel of every column of row y.
std::vector<int> BlueRow(TspEffectBmp& bitmap, int y) {
    // Channel 0 is blue. A picture of width 0 gives an empty row.
    std::vector<int> row;
    for (int x = 0; x < bitmap.Width(); ++x) row.push_back(Channel(bitmap, x, y, 0));
    return row;
}

// Own picture 200, Other 100: a blend with t (own share) gives 100 + 100 t.
std::vector<int> Ramp(std::initializer_list<double> shares) {
    // Rounding is to the nearest level, so a share of 2/3 gives 166.67 and is expected as 167, and
    // 1/3 is expected as 133.
    std::vector<int> row;
    for (double t : shares) row.push_back(static_cast<int>(std::lround(100 + 100 * t)));
    return row;
}

TEST(EffectBitmap, CopiesTheBitmapTopDown) {
    // 3y + c stays below 10 here, so each column, row and channel has its own value, from 0 to 48.
    // A swapped row, column or colour therefore cannot go unnoticed.
    const auto channel = [](int x, int y, int c) { return 10 * x + 3 * y + c; };
    auto effect = MakeEffectBitmap(5, 3, channel);
    ASSERT_EQ(effect->Width(), 5);
    ASSERT_EQ(effect->Height(), 3);
    EXPECT_EQ(effect->RowSize(), 16);  // 15 bytes padded to 4
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(Channel(*effect, x, y, c), channel(x, y, c));

    // Drawn back into a 32-bit bitmap.
    auto target = MakeBitmap(7, 4, pf32bit, [](int, int) { return 0u; });
    // Placed at (1, 1), the 5 x 3 picture covers columns 1 to 5 and rows 1 to 3. Target pixel (5,
    // 3) shows source (4, 2), with blue 46, green 47 and red 48, and (0, 0) lies outside and stays
    // 0.
    effect->Draw(target->Canvas()->Handle(), 1, 1);
    EXPECT_EQ(BitmapPixel(*target, 1, 1) & 0xFFFFFFu, 0x020100u);
    EXPECT_EQ(BitmapPixel(*target, 5, 3) & 0xFFFFFFu, static_cast<std::uint32_t>(48 << 16 | 47 << 8 | 46));
    EXPECT_EQ(BitmapPixel(*target, 0, 0), 0u);

    // GetLine and SetLine move width x 3 bytes.
    std::vector<std::uint8_t> line(15);
    // Byte 14 is the red of the last column, 4 x 3 + 2, so row 2 must give 40 + 6 + 2 = 48 there.
    effect->GetLine(2, line.data());
    EXPECT_EQ(line[14], channel(4, 2, 2));
    line[0] = 99;
    // Row 2 with its first byte changed goes into row 0. The last red of row 0 turns from 42 into
    // 48, which shows that the whole line was written and not just its start.
    effect->SetLine(0, line.data());
    EXPECT_EQ(Channel(*effect, 0, 0, 0), 99);
    EXPECT_EQ(Channel(*effect, 4, 0, 2), channel(4, 2, 2));
}

TEST(EffectBitmap, AHandleThatIsNoBitmapGivesAnEmptyPicture) {
    // The constructor must accept a null handle and leave a 0 x 0 picture, on which blending,
    // fading and drawing do nothing. The 7 in the target proves that Draw wrote no pixel.
    TspEffectBmp none(nullptr);
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.Height(), 0);
    auto other = MakeFlatEffect(1, 1, 5);
    none.BlendWith(other.get(), 0.5);
    none.FadeToWhite(0.5);
    auto target = MakeBitmap(1, 1, pf32bit, [](int, int) { return 7u; });
    none.Draw(target->Canvas()->Handle(), 0, 0);
    EXPECT_EQ(BitmapPixel(*target, 0, 0), 7u);
}

// The blend is own + (other - own) x K, with K held to 0 to 1 and NaN counted as 0. For 0 with 255
// by 0.25 that is 63.75, rounded to 64.
TEST(EffectBitmapTransitions, BlendWith) {
    struct Case {
        int own, other;
        double k;
        int result;
    };
    const Case cases[] = {
        {10, 11, 0.5, 10},  // 10.5 rounds to the even 10
        {11, 12, 0.5, 12},  // 11.5 to the even 12
        {10, 11, -1, 10},  {10, 11, kNaN, 10}, {10, 200, 2, 200}, {10, 200, 1, 200},
        {10, 200, 0, 10},  {0, 255, 0.25, 64}, {255, 0, 0.2, 204},
    };
    for (const Case& c : cases) {
        auto own = MakeFlatEffect(3, 2, c.own);
        auto other = MakeFlatEffect(3, 2, c.other);
        own->BlendWith(other.get(), c.k);
        // 3 x 2 pixels of three channels make the 18 equal values.
        const std::vector<int> channels = ChannelsOf(*own);
        EXPECT_EQ(channels, std::vector<int>(18, c.result)) << c.own << " with " << c.other << " by " << c.k;
    }
}

// The fade is level + (255 - level) x K, limited like the blend: level 1 by 0.5 gives 1 + 127 =
// 128, K = 7 gives full white, and negative or NaN progress leaves the level alone.
TEST(EffectBitmapTransitions, FadeToWhite) {
    struct Case {
        int level;
        double k;
        int result;
    };
    const Case cases[] = {
        {0, 0.5, 128},  // 127.5 rounds to the even 128
        {255, 0.5, 255}, {100, 0, 100}, {100, -3, 100}, {100, kNaN, 100}, {100, 7, 255}, {1, 0.5, 128},
    };
    for (const Case& c : cases) {
        auto own = MakeFlatEffect(2, 2, c.level);
        own->FadeToWhite(c.k);
        EXPECT_EQ(ChannelsOf(*own), std::vector<int>(12, c.result)) << c.level << " by " << c.k;
    }
}

TEST(EffectBitmapTransitions, GradientsAndSlidesByColumn) {
    using Transition = void (TspEffectBmp::*)(TspEffectBmp*, double);
    // Own picture: blue 200 everywhere; Other: blue 100 (for the gradients)
    // or its column number (for slides and the push).
    struct Case {
        const char* name;
        Transition transition;
        int width;
        double k;
        // When true, Other's blue is its column number, so the result tells which of its columns
        // arrived where. When false it is a flat 100, as Ramp expects.
        bool numberedOther;
        std::vector<int> row;
    };
    // Ramp rows list the own picture's share per column, 1 for untouched and 0 for Other. In the
    // slides, K = 0.3 of 10 columns brings in three: from the left Other's last columns 7 to 9
    // appear first, from the right its first columns 0 to 2. In the push the own columns move
    // along, so at K = 0.4 columns 20 and 21 end up at positions 3 and 4.
    const Case cases[] = {
        // a = 0, g = 5, step 0.2, L = R = 5.
        {"centre, K = 0", &TspEffectBmp::HorizontalCentreGradient, 10, 0, false,
         Ramp({1, 0.8, 0.6, 0.4, 0.2, 0, 0.2, 0.4, 0.6, 0.8})},
        // a = 4, g = 3, L = 3, R = 7: columns 3 to 7 Other.
        {"centre, K = 0.4", &TspEffectBmp::HorizontalCentreGradient, 10, 0.4, false,
         Ramp({1, 2.0 / 3, 1.0 / 3, 0, 0, 0, 0, 0, 1.0 / 3, 2.0 / 3})},
        {"centre, K = 1", &TspEffectBmp::HorizontalCentreGradient, 4, 1, false, Ramp({0, 0, 0, 0})},
        {"centre picks the horizontal form when wide", &TspEffectBmp::CentreGradient, 10, 0, false,
         Ramp({1, 0.8, 0.6, 0.4, 0.2, 0, 0.2, 0.4, 0.6, 0.8})},
        // a = 5, step 0.2: column 0 Other, column 5 own, beyond unchanged.
        {"from left, K = 0.5", &TspEffectBmp::GradientFromLeft, 10, 0.5, false,
         Ramp({0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1, 1})},
        {"from left, one column", &TspEffectBmp::GradientFromLeft, 1, 0.5, false, Ramp({0})},
        {"from left, K = 0 still one step", &TspEffectBmp::GradientFromLeft, 4, 0, false, Ramp({0, 1, 1, 1})},
        // b = 5, step 0.2: columns 9 down to 5.
        {"from right, K = 0.5", &TspEffectBmp::GradientFromRight, 10, 0.5, false,
         Ramp({1, 1, 1, 1, 1, 0.8, 0.6, 0.4, 0.2, 0})},
        {"slide from left, K = 0.3", &TspEffectBmp::SlideFromLeft, 10, 0.3, true, {7, 8, 9, 200, 200, 200, 200, 200, 200, 200}},
        {"slide from left, one column", &TspEffectBmp::SlideFromLeft, 1, 1, true, {200}},
        {"slide from right, K = 0.3", &TspEffectBmp::SlideFromRight, 10, 0.3, true, {200, 200, 200, 200, 200, 200, 200, 0, 1, 2}},
        {"slide from right, K = 0 still one column", &TspEffectBmp::SlideFromRight, 4, 0, true, {200, 200, 200, 0}},
        // The own picture's columns are numbered 20 + x for the pushes.
        {"push, K = 0", &TspEffectBmp::PushFromLeft, 5, 0, true, {4, 20, 21, 22, 23}},
        {"push, K = 0.4", &TspEffectBmp::PushFromLeft, 5, 0.4, true, {2, 3, 4, 20, 21}},
        {"push, K = 1", &TspEffectBmp::PushFromLeft, 5, 1, true, {0, 1, 2, 3, 4}},
        {"push, one column", &TspEffectBmp::PushFromLeft, 1, 0.5, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the push shifts the own picture, so only there are its columns numbered. Starting
        // at 20 keeps them apart from Other's numbers 0 to 4.
        const bool push = c.transition == &TspEffectBmp::PushFromLeft;
        auto own = MakeEffectBitmap(c.width, 2, [&](int x, int, int) { return push ? 20 + x : 200; });
        auto other = MakeEffectBitmap(c.width, 2, [&](int x, int, int) { return c.numberedOther ? x : 100; });
        ((*own).*c.transition)(other.get(), c.k);
        // These transitions work by column, so both rows must show the same result.
        for (int y = 0; y < 2; ++y) EXPECT_EQ(BlueRow(*own, y), c.row) << "row " << y;
        // Green and red follow blue.
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(Channel(*own, x, 1, 2), c.row[x]);
    }
}

// Here the own share changes from row to row and is the same across a row. With K = 0 it falls
// from 1 in row 1 to 0 in row 5 and rises again to 1 in row 9.
TEST(EffectBitmapTransitions, CentreGradientByRows) {
    using Transition = void (TspEffectBmp::*)(TspEffectBmp*, double);
    struct Case {
        const char* name;
        Transition transition;
        // CentreGradient chooses its form by the shape of the picture: 3 x 10 must take the
        // vertical one, as the 10 x 2 picture of the column test takes the horizontal one.
        int width, height;
        double k;
        std::vector<int> column;  // blue of every row
    };
    const Case cases[] = {
        // a = 9, g = 0, step 0: every row Other.
        {"K = 0.9", &TspEffectBmp::VerticalCentreGradient, 3, 10, 0.9, std::vector<int>(10, 100)},
        // a = 0, g = 4, step 0.25, L = R = 5.
        {"K = 0", &TspEffectBmp::VerticalCentreGradient, 3, 10, 0,
         Ramp({1, 1, 0.75, 0.5, 0.25, 0, 0.25, 0.5, 0.75, 1})},
        {"centre picks the vertical form when narrow", &TspEffectBmp::CentreGradient, 3, 10, 0,
         Ramp({1, 1, 0.75, 0.5, 0.25, 0, 0.25, 0.5, 0.75, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto own = MakeFlatEffect(c.width, c.height, 200);
        auto other = MakeFlatEffect(c.width, c.height, 100);
        ((*own).*c.transition)(other.get(), c.k);
        for (int x = 0; x < c.width; ++x) {
            std::vector<int> column;
            // Green is read here, while the column test reads blue and red.
            for (int y = 0; y < c.height; ++y) column.push_back(Channel(*own, x, y, 1));
            EXPECT_EQ(column, c.column) << "column " << x;
        }
    }
}

TEST(EffectBitmapTransitions, UnequalSizesChangeNothing) {
    using Transition = void (TspEffectBmp::*)(TspEffectBmp*, double);
    // FadeToWhite is absent because it takes no second picture whose size could differ.
    const Transition transitions[] = {
        &TspEffectBmp::BlendWith,         &TspEffectBmp::CentreGradient,   &TspEffectBmp::HorizontalCentreGradient,
        &TspEffectBmp::VerticalCentreGradient, &TspEffectBmp::GradientFromLeft, &TspEffectBmp::GradientFromRight,
        &TspEffectBmp::PushFromLeft,      &TspEffectBmp::SlideFromLeft,    &TspEffectBmp::SlideFromRight,
    };
    // Each size differs from 4 x 3 in one dimension by one, larger or smaller, so a check of only
    // the width or only the height would fail a case.
    const std::pair<int, int> otherSizes[] = {{5, 3}, {4, 2}, {4, 4}, {3, 3}};
    for (std::size_t i = 0; i < std::size(transitions); ++i)
        for (auto [w, h] : otherSizes) {
            auto own = MakeFlatEffect(4, 3, 200);
            auto other = MakeFlatEffect(w, h, 100);
            ((*own).*transitions[i])(other.get(), 0.5);
            EXPECT_EQ(ChannelsOf(*own), std::vector<int>(36, 200)) << "transition " << i << ", other " << w << " x " << h;
        }
}

TEST(EffectBitmapTransitions, ProgressOutsideZeroToOneStaysInsideThePicture) {
    // The counts derived from K are limited to the picture, whatever K is:
    // every channel ends up between the two pictures' levels, and rows that
    // began alike stay alike.
    using Transition = void (TspEffectBmp::*)(TspEffectBmp*, double);
    // BlendWith is left out, since its own table covers progress beyond the limits.
    const Transition transitions[] = {
        &TspEffectBmp::CentreGradient,   &TspEffectBmp::HorizontalCentreGradient, &TspEffectBmp::VerticalCentreGradient,
        &TspEffectBmp::GradientFromLeft, &TspEffectBmp::GradientFromRight,       &TspEffectBmp::PushFromLeft,
        &TspEffectBmp::SlideFromLeft,    &TspEffectBmp::SlideFromRight,
    };
    // The values run from just outside the range to far beyond what an int can hold. Converting
    // such a double or NaN to int is undefined in C++, so K has to be limited before it becomes a
    // column or row count.
    const double ks[] = {-1, -0.6, 1.7, 40, -1e12, 1e300, kNaN};
    for (std::size_t i = 0; i < std::size(transitions); ++i)
        for (double k : ks) {
            auto own = MakeFlatEffect(10, 4, 200);
            auto other = MakeFlatEffect(10, 4, 100);
            ((*own).*transitions[i])(other.get(), k);
            for (int channel : ChannelsOf(*own)) {
                EXPECT_GE(channel, 100) << "transition " << i << ", K " << k;
                EXPECT_LE(channel, 200) << "transition " << i << ", K " << k;
            }
            // The vertical form gives rows different shares and cannot be held to this.
            // CentreGradient can, because a 10 x 4 picture makes it take the horizontal form.
            if (transitions[i] != &TspEffectBmp::VerticalCentreGradient) {
                EXPECT_EQ(BlueRow(*own, 0), BlueRow(*own, 3)) << "transition " << i << ", K " << k;
            }
        }
}

TEST(EffectBitmapTransitions, ClampRGBRoundsHalfToEvenAndLimits) {
    // Ties go to the even neighbour, so 126.5 gives 126 and 127.5 gives 128. 255.5 would round to
    // 256 and is cut to 255, and negative values end at 0.
    const std::pair<long double, int> cases[] = {{127.5L, 128}, {126.5L, 126}, {-0.4L, 0}, {-7, 0},
                                                 {254.5L, 254}, {255.5L, 255}, {300, 255}, {0.5L, 0}};
    for (auto [value, expected] : cases) EXPECT_EQ(ClampRGB(value), expected) << static_cast<double>(value);
}

}  // namespace
