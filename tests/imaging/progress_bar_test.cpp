// The progress bar on a form, as it paints: orientation by shape, full bars
// from 100 percent on, the LED segments' geometry, the parts mode and its
// rounding, the text, the change event, the level meter's gradient row by
// row, the themed paths, and the erase of its parent leaving it alone.
#include "imaging/RzPrgres.h"
#include "platform/controls/forms.h"
#include "platform/controls/systemfacts.h"
#include "platform/controls/testseams.h"
#include "platform/controls/themes.h"
#include "platform/graphics/gdiholders.h"
#include "tests/imaging/pixel_probe.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The bar with its text made visible to the tests.
class TTestBar : public TRzProgressBar {
public:
    using TRzProgressBar::TRzProgressBar;
    using TRzProgressBar::BarText;
};

constexpr TColor kBar = MakeColor(200, 0, 0), kBack = MakeColor(255, 255, 255);

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(60, 60, 420, 360);
        form->SetColor(clGreen);
        bar = Add();
    }
    void TearDown() override { form->Free(); }

    // A bar on the form, unthemed, without border.
    TTestBar* Add() {
        auto* b = new TTestBar(form);
        b->SetParent(form);
        b->SetThemeAware(false);
        b->SetBorderOuter(fsNone);
        b->SetShowPercent(false);
        b->SetBarColor(kBar);
        b->SetBackColor(kBack);
        return b;
    }
    // The main window's level meter: 7 x 246, vertical gradient on black.
    void MakeMeter(TRzProgressBar* b) {
        b->SetBarStyle(bsGradient);
        b->SetGradientDirection(gdHorizontalEnd);
        b->SetBarColor(1314303);
        b->SetBarColorStop(1341440);
        b->SetBackColor(clBlack);
        b->SetBackColorStop(clBlack);
        b->SetBorderOuter(fsNone);
        b->SetThemeAware(false);
        b->SetShowPercent(false);
        b->SetBounds(10, 10, 7, 246);
    }
    TWindowCapture Capture(TControl* c) { return CaptureControl(c); }

    TForm* form = nullptr;
    TTestBar* bar = nullptr;
};

TEST_F(ProgressBarTest, OrientationFollowsTheShape) {
    EXPECT_EQ(bar->Orientation(), orHorizontal);  // 200 x 24
    struct Case {
        int width, height;
        TOrientation expected;
    } cases[] = {{20, 246, orVertical}, {246, 20, orHorizontal}, {30, 30, orHorizontal}, {7, 246, orVertical}};
    for (const Case& c : cases) {
        bar->SetOrientation(orHorizontal);
        bar->SetBounds(10, 10, c.width, c.height);
        EXPECT_EQ(bar->Orientation(), c.expected) << c.width << " x " << c.height;
    }
    // Alignment by the parent counts too.
    bar->SetBounds(0, 0, 100, 20);
    bar->SetAlign(alLeft);
    EXPECT_EQ(bar->Orientation(), orVertical);
}

TEST_F(ProgressBarTest, FromOneHundredPercentTheBarIsFull) {
    bar->SetBounds(10, 10, 40, 10);
    bar->SetBarColorStop(kBar);
    bar->SetBackColorStop(kBack);
    for (TBarStyle style : {bsTraditional, bsGradient})
        for (int percent : {100, 101, 500, 65535}) {
            bar->SetBarStyle(style);
            bar->SetShowPercent(false);
            bar->SetPercent(static_cast<std::uint16_t>(percent));
            TWindowCapture cap = Capture(bar);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(cap.Pixel(x, y), kBar) << "style " << style << " " << percent << "% at " << x << ", " << y;
        }
    // Half: the left half filled.
    bar->SetBarStyle(bsTraditional);
    bar->SetShowPercent(false);
    bar->SetPercent(50);
    TWindowCapture cap = Capture(bar);
    EXPECT_COLOR(cap.Pixel(19, 5), kBar);
    EXPECT_COLOR(cap.Pixel(20, 5), kBack);
}

TEST_F(ProgressBarTest, StyleSwitchSetsTextAndInteriorOffset) {
    struct Step {
        TBarStyle style;
        bool showPercent;
        int interiorOffset;
    } steps[] = {{bsLED, false, 1}, {bsTraditional, true, 0}, {bsLED, false, 1}, {bsGradient, true, 0}};
    for (const Step& s : steps) {
        bar->SetBarStyle(s.style);
        EXPECT_EQ(bar->ShowPercent(), s.showPercent) << s.style;
        EXPECT_EQ(bar->InteriorOffset(), s.interiorOffset) << s.style;
    }
}

TEST_F(ProgressBarTest, PartsModeRoundsHalvesToEven) {
    bar->SetPercent(40);
    bar->SetTotalParts(8);
    EXPECT_EQ(bar->Percent(), 0) << "a new total resets the percent";
    EXPECT_EQ(bar->PartsComplete(), 0u);
    struct Case {
        std::uint32_t total, complete, storedComplete;
        int percent;
    } cases[] = {
        {8, 1, 1, 12}, {8, 3, 3, 38}, {8, 5, 5, 62}, {8, 7, 7, 88}, {3, 1, 1, 33},
        {3, 2, 2, 67}, {8, 20, 8, 100}, {10, 3, 3, 30},
    };
    for (const Case& c : cases) {
        bar->SetTotalParts(c.total);
        bar->SetPartsComplete(c.complete);
        EXPECT_EQ(bar->PartsComplete(), c.storedComplete) << c.complete << " of " << c.total;
        EXPECT_EQ(bar->Percent(), c.percent) << c.complete << " of " << c.total;
    }
    bar->SetTotalParts(10);
    EXPECT_EQ(bar->PartsComplete(), 3u) << "an unchanged total keeps the parts";
    bar->SetTotalParts(12);
    EXPECT_EQ(bar->PartsComplete(), 0u);
    EXPECT_EQ(bar->Percent(), 0);
    // Without a total the percent stays.
    bar->SetTotalParts(0);
    bar->SetPercent(45);
    bar->SetPartsComplete(5);
    EXPECT_EQ(bar->Percent(), 45);
    EXPECT_EQ(bar->PartsComplete(), 0u);
}

TEST_F(ProgressBarTest, TextOfPercentOrParts) {
    bar->SetTotalParts(10);
    bar->SetPartsComplete(3);
    struct Case {
        bool showPercent, showParts;
        int percent;
        const wchar_t* text;
    } cases[] = {
        {true, true, 30, L"3 / 10"},
        {true, false, 25, L"25%"},
        {true, false, 130, L"130%"},
        {false, true, 25, L""},
        {false, false, 25, L""},
    };
    for (const Case& c : cases) {
        bar->SetShowPercent(c.showPercent);
        bar->SetShowParts(c.showParts);
        bar->SetPercent(static_cast<std::uint16_t>(c.percent));
        EXPECT_EQ(bar->BarText(), c.text);
    }
    // The text is drawn: at 0 % in the bar colour over the empty part;
    // without ShowPercent the empty part is plain.
    bar->SetBounds(10, 10, 120, 24);
    bar->SetShowParts(false);
    bar->SetPercent(0);
    for (TBarStyle style : {bsTraditional, bsGradient}) {
        bar->SetBarStyle(style);
        bar->SetBackColorStop(kBack);
        for (bool show : {true, false}) {
            bar->SetShowPercent(show);
            TWindowCapture cap = Capture(bar);
            int barPixels = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 120; ++x) barPixels += cap.Pixel(x, y) == kBar;
            if (show) {
                EXPECT_GT(barPixels, 5) << "style " << style;
            } else {
                EXPECT_EQ(barPixels, 0) << "style " << style;
            }
        }
    }
}

TEST_F(ProgressBarTest, LedSegments) {
    bar->SetBarStyle(bsLED);
    bar->SetInteriorOffset(0);
    // 60 long with 20 segments: 10 segments of 6 (outlined in the back
    // colour), no margin.
    bar->SetBounds(10, 10, 60, 12);
    for (int percent : {100, 101, 1000}) {
        bar->SetPercent(static_cast<std::uint16_t>(percent));
        TWindowCapture cap = Capture(bar);
        for (int i = 0; i < 10; ++i) {
            EXPECT_COLOR(cap.Pixel(6 * i, 6), kBack) << "segment " << i;
            for (int x = 6 * i + 1; x <= 6 * i + 4; ++x) EXPECT_COLOR(cap.Pixel(x, 6), kBar) << percent << " at " << x;
            EXPECT_COLOR(cap.Pixel(6 * i + 5, 6), kBack) << "segment " << i;
        }
    }
    bar->SetPercent(94);  // 9.4 of 10 segments: 9 lit
    TWindowCapture nine = Capture(bar);
    EXPECT_COLOR(nine.Pixel(8 * 6 + 2, 6), kBar);
    EXPECT_COLOR(nine.Pixel(9 * 6 + 2, 6), kBack);

    // 205 long: 20 segments of 10, margins of 2 before and 3 after.
    bar->SetBounds(10, 10, 205, 12);
    bar->SetPercent(50);
    TWindowCapture cap = Capture(bar);
    // Segment i covers [2 + 10 (i - 1), 2 + 10 i), its outline in the back
    // colour; 10 of 20 are lit.
    for (int x : {0, 1, 2, 11, 12, 92, 101, 102, 201, 202, 203, 204}) EXPECT_COLOR(cap.Pixel(x, 6), kBack) << x;
    for (int x : {3, 10, 13, 93, 100}) EXPECT_COLOR(cap.Pixel(x, 6), kBar) << x;
    for (int x : {103, 110, 193, 200}) EXPECT_COLOR(cap.Pixel(x, 6), kBack) << x;

    // Vertical: lit from the bottom.
    bar->SetBounds(10, 10, 12, 60);
    bar->SetPercent(30);
    TWindowCapture v = Capture(bar);
    for (int i = 0; i < 10; ++i)
        EXPECT_COLOR(v.Pixel(6, 60 - 6 * i - 3), i < 3 ? kBar : kBack) << "segment from the bottom " << i;
}

// Each paint is composed in a bitmap the bar keeps: nothing one paint left
// there (its pixels, a hollow brush after the gradient's text, the LED
// style's pen) shows in the next one, which looks as a new bar's first.
TEST_F(ProgressBarTest, APaintLooksTheSameWhateverThePaintBefore) {
    auto setUp = [](TTestBar* b, int top, TBarStyle style) {
        b->SetBounds(10, top, 80, 16);
        b->SetBarStyle(style);
        b->SetShowPercent(true);
        b->SetBorderOuter(style == bsLED ? fsFlat : fsNone);
        b->SetBarColorStop(clBlue);
        b->SetBackColorStop(clYellow);
        b->SetPercent(style == bsGradient ? 70 : 40);
    };
    const TBarStyle styles[] = {bsTraditional, bsGradient, bsLED};
    for (TBarStyle before : styles)
        for (TBarStyle after : styles) {
            if (before == after) continue;
            setUp(bar, 10, before);
            Capture(bar);
            setUp(bar, 10, after);
            const TWindowCapture reused = Capture(bar);
            TTestBar* fresh = Add();
            setUp(fresh, 40, after);
            const TWindowCapture first = Capture(fresh);
            int differing = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 80; ++x) differing += reused.Pixel(x, y) != first.Pixel(x, y);
            EXPECT_EQ(differing, 0) << "style " << after << " painted after style " << before;
            fresh->Free();
        }
}

TEST_F(ProgressBarTest, ChangeEventOncePerChangedPercent) {
    std::vector<int> changes;
    bar->OnChange = [&](TObject* sender, int percent) {
        EXPECT_EQ(sender, bar);
        EXPECT_EQ(bar->Percent(), percent);
        changes.push_back(percent);
    };
    for (int p : {10, 10, 20, 20, 20, 0, 150, 150}) bar->SetPercent(static_cast<std::uint16_t>(p));
    EXPECT_EQ(changes, (std::vector<int>{10, 20, 0, 150}));
}

// The meter's gradient: BarColor one step short at the top of the filled
// part, BarColorStop exactly at its bottom, black above.
TEST_F(ProgressBarTest, MeterGradientRowByRow) {
    MakeMeter(bar);
    ASSERT_EQ(bar->Orientation(), orVertical);
    const TColor stop = MakeColor(0, 120, 20);
    struct Case {
        int percent, firstFilled;
        TColor top;
    } cases[] = {
        // 128 rows: 127 steps of the walk with n = 128 from the stop colour.
        {52, 118, MakeColor(253, 13, 20)},
        {25, 184, kUntouched},  // round(61.5) is 62 rows
        {100, 0, kUntouched},
        {132, 0, kUntouched},
    };
    for (const Case& c : cases) {
        bar->SetPercent(static_cast<std::uint16_t>(c.percent));
        TWindowCapture cap = Capture(bar);
        for (int x = 0; x < 7; ++x) {
            EXPECT_COLOR(cap.Pixel(x, 245), stop) << c.percent;
            if (c.top != kUntouched) {
                EXPECT_COLOR(cap.Pixel(x, c.firstFilled), c.top) << c.percent;
            }
            EXPECT_NE(cap.Pixel(x, c.firstFilled), clBlack) << c.percent;
            for (int y = 0; y < c.firstFilled; ++y) ASSERT_EQ(cap.Pixel(x, y), clBlack) << c.percent << " row " << y;
        }
        // Red falls and green rises from the top of the filled part down.
        for (int y = c.firstFilled + 1; y < 246; ++y) {
            ASSERT_LE(ColorRed(cap.Pixel(3, y)), ColorRed(cap.Pixel(3, y - 1))) << y;
            ASSERT_GE(ColorGreen(cap.Pixel(3, y)), ColorGreen(cap.Pixel(3, y - 1))) << y;
        }
    }
}

TEST_F(ProgressBarTest, ThemedBarDrawsTheProgressElement) {
    ASSERT_TRUE(ThemeServices()->ThemesEnabled()) << "the test prefix has visual styles on";
    auto* themed = new TTestBar(form);  // at its defaults: ThemeAware
    themed->SetParent(form);
    themed->SetBounds(10, 10, 200, 24);
    themed->SetPercent(40);
    TWindowCapture withStyles = Capture(themed);
    TWindowCapture without;
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(false);
        themed->Invalidate();
        without = Capture(themed);
    }
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) differing += withStyles.Pixel(x, y) != without.Pixel(x, y);
    EXPECT_GT(differing, 100);
    // Unthemed at its defaults: the lowered border, then the bar.
    EXPECT_COLOR(without.Pixel(0, 12), Sys(COLOR_BTNSHADOW));
    EXPECT_COLOR(without.Pixel(1, 12), Sys(COLOR_3DDKSHADOW));
    EXPECT_COLOR(without.Pixel(5, 12), Sys(COLOR_HIGHLIGHT));
    // ThemeAware off takes the unthemed path with styles on.
    themed->SetThemeAware(false);
    TWindowCapture unaware = Capture(themed);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(unaware.Pixel(x, y), without.Pixel(x, y)) << x << ", " << y;
}

// The vertical themed LED chunk is drawn upright at the origin of its own
// bitmap and placed on the bar at the inner rectangle's left edge, from the
// level up.
TEST_F(ProgressBarTest, VerticalThemedLedChunkPlacement) {
    ASSERT_TRUE(ThemeServices()->ThemesEnabled());
    auto* led = new TTestBar(form);
    led->SetParent(form);
    led->SetBarStyle(bsLED);
    led->SetBounds(10, 10, 20, 100);
    ASSERT_EQ(led->Orientation(), orVertical);
    TWindowCapture empty = Capture(led);
    led->SetPercent(50);
    TWindowCapture half = Capture(led);
    // Inner rectangle (2, 2, 18, 98); the chunk 14 x 47 at (2, 50). At 0 %
    // the chunk is one row high, at (2, 97).
    int changedInChunk = 0, changedInRow97 = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inChunk = x >= 2 && x < 16 && y >= 50 && y < 97;
            if (y == 97 && x >= 2 && x < 16) {
                changedInRow97 += half.Pixel(x, y) != empty.Pixel(x, y);
                continue;
            }
            if (inChunk) changedInChunk += half.Pixel(x, y) != empty.Pixel(x, y);
            else ASSERT_EQ(half.Pixel(x, y), empty.Pixel(x, y)) << "outside the chunk at " << x << ", " << y;
        }
    EXPECT_GT(changedInChunk, 14 * 47 / 2);
    EXPECT_GT(changedInRow97, 7);
}

// A parent that repeats each background erase onto a white picture of its
// client area and probes it inside the meter.
class TEraseRecorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<TColor> erasedUnderMeter;
    TPoint probe{};

    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_ERASEBKGND) {
            TMemoryDC dc(CreateCompatibleDC(nullptr));
            TBitmapHandle bitmap(CreateCompatibleBitmap(TWindowDC(nullptr).Get(), Width(), Height()));
            TSelectObject select(dc.Get(), bitmap.Get());
            const TRect all{0, 0, Width(), Height()};
            FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            TMessage copy{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0, 0};
            TCustomControl::Dispatch(copy);
            erasedUnderMeter.push_back(static_cast<TColor>(GetPixel(dc.Get(), probe.x, probe.y)));
        }
        TCustomControl::Dispatch(message);
    }
};

TEST_F(ProgressBarTest, ParentsEraseLeavesTheMeter) {
    auto* panel = new TEraseRecorder(form);
    panel->SetParent(form);
    panel->SetBounds(100, 20, 40, 260);
    panel->SetColor(clBlack);
    auto* meter = new TTestBar(form);
    MakeMeter(meter);
    meter->SetParent(panel);
    meter->SetBounds(20, 5, 7, 246);
    panel->probe = TPoint{23, 200};
    form->Show();
    PumpMessages();
    UpdateWindow(panel->Handle());
    panel->erasedUnderMeter.clear();
    for (int percent : {52, 100, 0, 25, 80}) {
        meter->SetPercent(static_cast<std::uint16_t>(percent));
        // A neighbour's repaint asks for an erase meanwhile.
        RECT neighbour{0, 0, 10, 10};
        InvalidateRect(panel->Handle(), &neighbour, TRUE);
        UpdateWindow(panel->Handle());
    }
    ASSERT_FALSE(panel->erasedUnderMeter.empty()) << "the neighbour asked for an erase";
    for (TColor c : panel->erasedUnderMeter) EXPECT_COLOR(c, clWhite) << "erased under the meter";
    // And the meter shows its level: 80 % reaches row 5 + 246 - 197.
    TWindowCapture cap = Capture(meter);
    EXPECT_COLOR(cap.Pixel(3, 245), MakeColor(0, 120, 20));
    EXPECT_COLOR(cap.Pixel(3, 48), clBlack);
    EXPECT_NE(cap.Pixel(3, 49), clBlack);
}

}  // namespace
