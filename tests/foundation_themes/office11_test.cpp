// The Office11 look: scheme detection and colours through the system-facts
// seam, brushes and bitmaps by user count, the colour arithmetic, and the
// fills and glyphs drawn into 32-bit DIB sections and probed.
#include <gtest/gtest.h>

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::Near;
using testsupport::TDib;
using testsupport::TRgb;

TRgb RgbOf(TColor c) {
    // Resolves system colours such as clBtnFace first; the result has red in its low byte.
    const TColor rgb = ColorToRGB(c);
    return {static_cast<int>(rgb & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb >> 16 & 0xFF)};
}
TRgb Hex(std::uint32_t rrggbb) {
    // Red is at the top here, the reverse of TColor: 0x9EBEF5 is 158, 190, 245.
    return {static_cast<int>(rrggbb >> 16), static_cast<int>(rrggbb >> 8 & 0xFF), static_cast<int>(rrggbb & 0xFF)};
}
testing::AssertionResult Same(TRgb actual, TRgb expected) { return Near(actual, expected, 0); }

// Known system colours for the system-colour formulas.
void SetClassicColors(TSystemFactsScope& facts) {
    facts.SetSystemColor(COLOR_BTNFACE, RGB(212, 208, 200));
    facts.SetSystemColor(COLOR_WINDOW, RGB(255, 255, 255));
    facts.SetSystemColor(COLOR_BTNSHADOW, RGB(128, 128, 128));
    facts.SetSystemColor(COLOR_HIGHLIGHT, RGB(10, 36, 106));
    // Not quite white, so that a check can tell it from the window colour.
    facts.SetSystemColor(COLOR_HIGHLIGHTTEXT, RGB(250, 251, 252));
    facts.SetSystemColor(COLOR_BTNTEXT, RGB(0, 0, 0));
}

// Every test starts with the look unused and leaves the colours as the real
// system gives them. The users the running foundation holds (the
// system-colour listener of the look-and-feels) are set aside for the test
// and given back after it.
class Office11 : public ::testing::Test {
protected:
    void SetUp() override {
        // The count is taken before the loop brings it to zero; TearDown needs it to give the
        // users back.
        foundationUsers_ = Office11UserCount();
        while (Office11UserCount() > 0) Office11Release();
    }
    void TearDown() override {
        while (Office11UserCount() > 0) Office11Release();
        // The facts scopes of the test body are gone by now, so this replaces colours computed
        // under them. When there are no foundation users to give back, no Office11AddRef follows
        // that could do it instead.
        ComputeOffice11Colors();
        for (int i = 0; i < foundationUsers_; ++i) Office11AddRef();
    }

private:
    int foundationUsers_ = 0;
};

// ---------------------------------------------------------------------------
// Scheme
// ---------------------------------------------------------------------------

TEST_F(Office11, SchemeDetectionThroughTheSeam) {
    // The rows cover name matching without regard to case and with a path, a theme file that
    // counts as blue under 6.0 but not under 5.1, an unknown file, and themes switched off. Result
    // 0 means no scheme.
    struct Case {
        const wchar_t* file;
        const wchar_t* color;
        int major, minor;
        bool themes;
        int expected;
    } cases[] = {
        {L"LUNA.MSSTYLES", L"NormalColor", 5, 1, true, 1},
        {L"LUNA.MSSTYLES", L"HomeStead", 5, 1, true, 2},
        {L"LUNA.MSSTYLES", L"Metallic", 5, 1, true, 3},
        {L"C:\\WINDOWS\\Resources\\Themes\\Luna\\luna.msstyles", L"normalcolor", 5, 1, true, 1},
        {L"C:\\Themes\\Royale.msstyles", L"NormalColor", 5, 1, true, 0},
        {L"C:\\Themes\\Royale.msstyles", L"NormalColor", 6, 0, true, 1},
        {L"light.msstyles", L"Blue", 6, 1, true, 0},
        {L"LUNA.MSSTYLES", L"NormalColor", 5, 1, false, 0},
    };
    for (const Case& c : cases) {
        // One scope per row, so the facts of a row end with it.
        TSystemFactsScope facts;
        facts.SetThemeName(c.file, c.color);
        facts.SetWindowsVersion(c.major, c.minor);
        facts.SetThemesEnabled(c.themes);
        EXPECT_EQ(DetectOffice11Scheme(), c.expected) << std::string(c.file, c.file + wcslen(c.file)) << " "
                                                      << c.major << "." << c.minor << " themes " << c.themes;
        ComputeOffice11Colors();
        EXPECT_EQ(Office11Scheme(), c.expected);
        EXPECT_EQ(Office11UsesSchemeColors(), c.expected != 0);
    }
}

// No facts are replaced here: the result depends on the theme of the system the test runs on, and
// 0 with a split of 75 is what the Wine prefix must give.
TEST_F(Office11, TheTestPrefixHasNoScheme) {
    EXPECT_EQ(DetectOffice11Scheme(), 0) << "Wine's light theme with the colour name \"Blue\"";
    ComputeOffice11Colors();
    EXPECT_EQ(Office11SplitPercent(), 75);
    EXPECT_FALSE(Office11UsesSchemeColors());
}

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

struct SchemeSpot {
    int scheme;
    int number;
    std::uint32_t rgb;
};

TEST_F(Office11, SchemeColorsBySpotChecks) {
    const SchemeSpot spots[] = {
        {1, 1, 0x9EBEF5}, {1, 3, 0xDDECFE}, {1, 51, 0xFFEEC2}, {1, 66, 0x002D96}, {1, 78, 0x5987D6},
        {1, 39, 0x002D96}, {1, 48, 0xFFC06F},
        {2, 3, 0xF4F7DE}, {2, 13, 0xB6C894}, {2, 14, 0xFEF8D4}, {2, 15, 0xFD9F60}, {2, 16, 0x8B9E7E},
        {2, 17, 0xDBC383}, {2, 18, 0xDBD194}, {2, 23, 0x000000}, {2, 24, 0xFFFFFF}, {2, 63, 0xFDEEC9},
        {2, 77, 0xFFFFFF}, {2, 79, 0x637A44},
        {3, 1, 0xD7D7E5}, {3, 22, 0xFFFFFF}, {3, 62, 0xF3F3F7}, {3, 63, 0xFDEEC9},
    };
    // Indexed by scheme; entry 0 is a filler, since the loop starts at 1.
    const int splits[] = {0, 41, 125, 40};
    for (int scheme = 1; scheme <= 3; ++scheme) {
        TSystemFactsScope facts;
        facts.SetThemeName(L"LUNA.MSSTYLES", scheme == 1 ? L"NormalColor" : scheme == 2 ? L"HomeStead" : L"Metallic");
        facts.SetWindowsVersion(5, 1);
        ComputeOffice11Colors();
        ASSERT_EQ(Office11Scheme(), scheme);
        EXPECT_EQ(Office11SplitPercent(), splits[scheme]);
        for (const SchemeSpot& spot : spots) {
            if (spot.scheme != scheme) continue;
            EXPECT_TRUE(Same(RgbOf(Office11Color(spot.number)), Hex(spot.rgb)))
                << "scheme " << scheme << " colour " << spot.number;
        }
        // Colours that are copies of one entry in every scheme.
        for (auto [a, b] : {std::pair{3, 35}, {4, 36}, {23, 30}, {30, 31}, {1, 55}, {25, 28}})
            EXPECT_EQ(Office11Color(a), Office11Color(b)) << a << " and " << b;
    }
}

TEST_F(Office11, SystemColorsBySpotChecks) {
    TSystemFactsScope facts;
    // The theme is left alone, so the scheme assertion below also requires a system without an
    // Office11 scheme.
    SetClassicColors(facts);
    ComputeOffice11Colors();
    ASSERT_EQ(Office11Scheme(), 0);
    EXPECT_EQ(Office11SplitPercent(), 75);
    const std::pair<int, TRgb> spots[] = {
        {1, {212, 208, 200}},  {3, {246, 245, 243}}, {8, {128, 128, 128}}, {20, {255, 255, 255}},
        {22, {255, 255, 255}}, {23, {0, 0, 0}},      {42, {10, 36, 106}},  {63, {212, 208, 200}},
        {77, {250, 251, 252}}, {13, {192, 192, 192}},
    };
    for (const auto& [number, rgb] : spots) EXPECT_TRUE(Same(RgbOf(Office11Color(number)), rgb)) << "colour " << number;
}

TEST_F(Office11, DescriptiveNamesReadTheirNumbers) {
    TSystemFactsScope facts;
    facts.SetThemeName(L"LUNA.MSSTYLES", L"NormalColor");
    facts.SetWindowsVersion(5, 1);
    // Needed for the brushes: with no user, both sides of the brush checks further down would be
    // null and equal. The facts come first because the first user computes the colours.
    Office11AddRef();
    // Several names share a number, for instance 21 for the dark separator and the dark line, so
    // the pairs run from name to number and not the other way.
    const std::pair<TColor (*)(), int> names[] = {
        {Office11BackgroundLight, 3}, {Office11BackgroundDark, 4}, {Office11DockColor1, 1}, {Office11DockColor2, 2},
        {Office11MarkNormalColor1, 5}, {Office11MarkNormalColor2, 8}, {Office11MarkHotColor1, 6},
        {Office11MarkHotColor2, 9}, {Office11MarkPressedColor1, 7}, {Office11MarkPressedColor2, 10},
        {Office11ToolbarShadowColor, 11}, {Office11ToolbarCornerColor, 12}, {Office11GripColorDark, 19},
        {Office11GripColorLight, 20}, {Office11SeparatorColorDark, 21}, {Office11SeparatorColorLight, 22},
        {Office11MarkFigureColor, 23}, {Office11MarkFigureShadowColor, 24}, {Office11FloatingBorderColor, 25},
        {Office11FloatingBorderInnerColor, 26}, {Office11CaptionTextColor, 29}, {Office11CaptionButtonHotColor, 30},
        {Office11CaptionButtonPressedColor, 31}, {Office11MenuColor, 32}, {Office11IconColumnNonRecentLight, 37},
        {Office11IconColumnNonRecentDark, 38}, {Office11MenuBorderColor, 39}, {Office11SelectedColor, 41},
        {Office11CheckedFrameColor, 42}, {Office11HotColor1, 43}, {Office11HotColor2, 44},
        {Office11PressedColor1, 45}, {Office11PressedColor2, 46}, {Office11DownColor, 47},
        {Office11CheckedColor, 48}, {Office11CheckedHotColor, 49}, {Office11DetachCaptionColor, 50},
        {Office11TextColor, 52}, {Office11DisabledTextColor, 53}, {Office11NavPaneBorderColor, 66},
        {Office11NavPaneButtonColor1, 67}, {Office11NavPaneButtonColor2, 68}, {Office11NavPaneButtonHotColor1, 69},
        {Office11NavPaneButtonHotColor2, 70}, {Office11NavPaneButtonActiveColor1, 71},
        {Office11NavPaneButtonActiveColor2, 72}, {Office11NavPaneButtonActiveHotColor1, 73},
        {Office11NavPaneButtonActiveHotColor2, 74}, {Office11NavPaneHeaderColor1, 75},
        {Office11NavPaneHeaderColor2, 76}, {Office11NavPaneHeaderTextColor, 77}, {Office11NavPaneSplitterColor1, 78},
        {Office11NavPaneSplitterColor2, 79}, {Office11LightFaceColor, 2}, {Office11GradientLightColor, 35},
        {Office11GradientDarkColor, 36}, {Office11LineDarkColor, 21}, {Office11LineLightColor, 22},
        {Office11HighlightColor, 29}, {Office11WindowColor, 32}, {Office11HotFrameColor, 42},
        {Office11HotColor, 43}, {Office11PressedColor, 45}, {Office11MidShadowColor, 56},
        {Office11FaceColor, 1}, {Office11ShadowColor, 25}, {Office11BorderColor, 39}, {Office11PanelColor, 59},
        {Office11SelectionColor, 60}, {Office11ControlBorderColor, 61}, {Office11ContentFaceColor, 62},
        {Office11SelectedItemColor, 41}, {Office11ListBackgroundColor, 47},
    };
    for (const auto& [name, number] : names) EXPECT_EQ(name(), Office11Color(number)) << "colour " << number;
    // States 0, 1 and 2 read colours 13 to 15 for the corner and 16 to 18 for the edge.
    for (int state = 0; state < 3; ++state) {
        EXPECT_EQ(Office11MarkCornerColor(state), Office11Color(13 + state));
        EXPECT_EQ(Office11MarkEdgeColor(state), Office11Color(16 + state));
    }
    EXPECT_EQ(Office11ListBackgroundBrush(), Office11Brush(8));
    EXPECT_EQ(Office11FrameBrush(), Office11Brush(3));
    // Under the blue scheme the names with several candidates differ.
    EXPECT_TRUE(Same(RgbOf(Office11FaceColor()), Hex(0x9EBEF5)));
    EXPECT_TRUE(Same(RgbOf(Office11PanelColor()), Hex(0xBEDAFB)));
}

TEST(Office11Arithmetic, ColourMixes) {
    // The percentage is the share of the first colour: at 50 a channel is 127.5, rounded to 128;
    // at 100, on the next line, the first colour comes back whole.
    EXPECT_TRUE(Same(RgbOf(MixColors(clWhite, clBlack, 50)), {128, 128, 128}));
    EXPECT_TRUE(Same(RgbOf(MixColors(RGB(200, 100, 0), RGB(0, 100, 200), 100)), {200, 100, 0}));
    EXPECT_TRUE(Same(RgbOf(FadeColorToWhite(RGB(100, 50, 0), 100)), {100, 50, 0}));
    EXPECT_TRUE(Same(RgbOf(FadeColorToWhite(RGB(100, 50, 0), 0)), {255, 255, 255}));
    // Half of the channel plus 127.5: 177.5, 152.5 and 127.5 go to 178, 152 and 128.
    EXPECT_TRUE(Same(RgbOf(FadeColorToWhite(RGB(100, 50, 0), 50)), {178, 152, 128})) << "halves to even";
    EXPECT_TRUE(Same(RgbOf(ScaleColorChannels(RGB(100, 51, 255), 50)), {50, 26, 128}));
    // 200 percent of 200 is 400, held at 255.
    EXPECT_TRUE(Same(RgbOf(ScaleColorChannels(RGB(200, 200, 200), 200)), {255, 255, 255})) << "kept in range";
}

TEST(Office11Arithmetic, FaceDependentColours) {
    TSystemFactsScope facts;
    facts.SetSystemColor(COLOR_BTNFACE, RGB(100, 100, 100));
    facts.SetSystemColor(COLOR_HIGHLIGHT, RGB(10, 20, 30));
    facts.SetSystemColor(COLOR_BTNTEXT, RGB(0, 0, 0));
    EXPECT_TRUE(Same(RgbOf(NavPaneCaptionColor(true)), {177, 177, 177}));
    EXPECT_TRUE(Same(RgbOf(NavPaneCaptionColor(false)), {103, 103, 103}));
    EXPECT_FALSE(IsBlackButtonFace());
    EXPECT_FALSE(IsWhiteButtonFace());
    // With a grey face the mix differs from the plain highlight colour; the loop shows that a
    // black or white face gives the highlight unmixed.
    EXPECT_FALSE(Same(RgbOf(MixSystemColors(41, 11, 48)), {10, 20, 30}));
    for (COLORREF face : {RGB(0, 0, 0), RGB(255, 255, 255)}) {
        // Nested scope: it replaces the face alone, and highlight and text keep the values of the
        // outer one.
        TSystemFactsScope inner;
        inner.SetSystemColor(COLOR_BTNFACE, face);
        EXPECT_TRUE(Same(RgbOf(MixSystemColors(41, 11, 48)), {10, 20, 30})) << "face " << face;
        EXPECT_EQ(IsBlackButtonFace(), face == 0);
        EXPECT_EQ(IsWhiteButtonFace(), face != 0);
        EXPECT_EQ(IsBlackFaceNotWhiteText(), face == 0) << "the text is black";
    }
}

// ---------------------------------------------------------------------------
// Brushes and bitmaps
// ---------------------------------------------------------------------------

COLORREF BrushColor(HBRUSH brush) {
    // Zeroed first, so a failed query reads as black rather than as leftover memory.
    LOGBRUSH log{};
    GetObjectW(brush, sizeof(log), &log);
    return log.lbColor;
}

TEST_F(Office11, BrushesExistExactlyWhileInUse) {
    // SetUp has released every user, so no brush may exist yet.
    for (int n = 1; n <= Office11BrushCount; ++n) EXPECT_EQ(Office11Brush(n), nullptr) << "brush " << n;
    const int brushesBefore = LiveHandleCount(THandleKind::Brush);
    Office11AddRef();
    // The second user must not make a second set; the handle count below, 13 more and not 26,
    // shows it.
    Office11AddRef();
    std::set<HBRUSH> distinct;
    for (int n = 1; n <= Office11BrushCount; ++n) {
        ASSERT_NE(Office11Brush(n), nullptr) << "brush " << n;
        distinct.insert(Office11Brush(n));
    }
    // Numbers 12, 14 and 15 are second names of other brushes, so the set is smaller than the
    // count of numbers.
    EXPECT_EQ(distinct.size(), 13u);
    EXPECT_EQ(LiveHandleCount(THandleKind::Brush), brushesBefore + 13);
    for (auto [shared, with] : {std::pair{12, 5}, {14, 7}, {15, 11}}) EXPECT_EQ(Office11Brush(shared), Office11Brush(with));
    // Pairs of brush and colour number for the thirteen brushes that are made; the shared ones
    // need no entry.
    const std::pair<int, int> brushColors[] = {{1, 19}, {2, 20}, {3, 21}, {4, 22}, {5, 32}, {6, 42}, {7, 41},
                                               {8, 47}, {9, 48}, {10, 49}, {11, 39}, {13, 50}, {16, 56}};
    for (auto [brush, color] : brushColors)
        EXPECT_EQ(BrushColor(Office11Brush(brush)), ColorToRGB(Office11Color(color))) << "brush " << brush;

    // The first release leaves one user, and the brushes have to survive it; the second takes them
    // away.
    Office11Release();
    EXPECT_NE(Office11Brush(1), nullptr) << "one user is left";
    Office11Release();
    for (int n = 1; n <= Office11BrushCount; ++n) EXPECT_EQ(Office11Brush(n), nullptr) << "brush " << n;
    // Null from Office11Brush does not prove that the GDI objects are gone; the handle count does.
    EXPECT_EQ(LiveHandleCount(THandleKind::Brush), brushesBefore);
}

TEST_F(Office11, RefreshRecomputesAndRemakesBrushesOnlyWhileInUse) {
    {
        // The block ends the replaced face colour before the first user arrives.
        TSystemFactsScope facts;
        facts.SetSystemColor(COLOR_BTNFACE, RGB(1, 2, 3));
        // Without a user a refresh still computes the colours but makes neither brushes nor the
        // submenu bitmap.
        Office11RefreshColors();
        EXPECT_TRUE(Same(RgbOf(Office11Color(1)), {1, 2, 3}));
        EXPECT_EQ(Office11Brush(1), nullptr) << "not in use: no brushes";
        EXPECT_EQ(Office11SubmenuExpandBitmap(), nullptr);
    }
    Office11AddRef();
    // Holds as long as the real button face is not RGB(1, 2, 3) itself.
    EXPECT_NE(Office11Color(1), RGB(1, 2, 3)) << "the first user computes again";
    TSystemFactsScope facts;
    facts.SetSystemColor(COLOR_WINDOW, RGB(0, 0, 255));
    Office11RefreshColors();
    ASSERT_NE(Office11Brush(2), nullptr);
    EXPECT_EQ(BrushColor(Office11Brush(2)), RGB(0, 0, 255)) << "brush 2 is colour 20, the window colour";
    EXPECT_NE(Office11SubmenuExpandBitmap(), nullptr);
}

TEST_F(Office11, BitmapsLoadAtTheirSizesAndTheSubmenuOneIsRecoloured) {
    Office11AddRef();
    const struct {
        TBitmap* bitmap;
        int size;
    } bitmaps[] = {{Office11SubmenuExpandBitmap(), 16},
                   {Office11ExpandButtonMinusBitmap(), 11},
                   {Office11ExpandButtonPlusBitmap(), 11}};
    for (const auto& b : bitmaps) {
        ASSERT_NE(b.bitmap, nullptr);
        EXPECT_EQ(b.bitmap->GetWidth(), b.size);
        EXPECT_EQ(b.bitmap->GetHeight(), b.size);
    }
    EXPECT_EQ(Office11ExpandBoxCornerColors()[0], RGB(158, 174, 191));
    EXPECT_EQ(Office11ExpandBoxCornerColors()[1], RGB(46, 70, 95));
    // The shaded square runs from its lightest row (2) to its darkest (13).
    TCanvas* canvas = Office11SubmenuExpandBitmap()->Canvas();
    EXPECT_EQ(canvas->Pixels(0, 0), RGB(255, 0, 255)) << "the background stays";
    // Row 2 has the largest red and becomes colour 3, row 13 the smallest and becomes colour 4, by
    // the rule that the recolouring test below checks on single pixels.
    EXPECT_EQ(canvas->Pixels(6, 2), ColorToRGB(Office11Color(3)));
    EXPECT_EQ(canvas->Pixels(6, 13), ColorToRGB(Office11Color(4)));
    EXPECT_EQ(canvas->Pixels(5, 5), RGB(0, 0, 0)) << "the black chevron stays";
    // The minus button has no vertical bar, the plus button has.
    EXPECT_NE(Office11ExpandButtonMinusBitmap()->Canvas()->Pixels(5, 3), RGB(0, 0, 0));
    EXPECT_EQ(Office11ExpandButtonPlusBitmap()->Canvas()->Pixels(5, 3), RGB(0, 0, 0));
}

// A one-row 32-bit bitmap of the given colours.
std::unique_ptr<TBitmap> RowBitmap(const std::vector<COLORREF>& pixels) {
    // 32 bits per pixel keep the colours exact, which the equality checks on read-back need.
    auto bitmap = std::make_unique<TBitmap>(static_cast<int>(pixels.size()), 1, pf32bit);
    for (std::size_t x = 0; x < pixels.size(); ++x) bitmap->Canvas()->SetPixels(static_cast<int>(x), 0, pixels[x]);
    return bitmap;
}

TEST_F(Office11, RecolouringSpreadsRedBetweenColoursFourAndThree) {
    TSystemFactsScope facts;
    SetClassicColors(facts);
    // A dark face keeps colours 3 and 4 far apart.
    facts.SetSystemColor(COLOR_BTNFACE, RGB(20, 20, 20));
    ComputeOffice11Colors();
    ASSERT_TRUE(Same(RgbOf(Office11Color(4)), {29, 29, 29}));
    const COLORREF background = RGB(255, 0, 255);
    // Red alone places a pixel: 60 is the smallest and 200 the largest, and 130 lies (130 - 60) /
    // (200 - 60) = 50 percent between. Magenta with red 255 and black with red 0 are left out, or
    // they would be the ends of the range.
    auto bitmap = RowBitmap({background, RGB(0, 0, 0), RGB(60, 1, 2), RGB(200, 3, 4), RGB(130, 5, 6)});
    RecolorSubmenuExpandBitmap(bitmap.get());
    TCanvas* canvas = bitmap->Canvas();
    EXPECT_EQ(canvas->Pixels(0, 0), background);
    EXPECT_EQ(canvas->Pixels(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas->Pixels(2, 0), ColorToRGB(Office11Color(4))) << "the smallest red";
    EXPECT_EQ(canvas->Pixels(3, 0), ColorToRGB(Office11Color(3))) << "the largest red";
    EXPECT_EQ(canvas->Pixels(4, 0), ColorToRGB(MixColors(Office11Color(3), Office11Color(4), 50)));

    // Pixels of one red value have no spread to divide by: colour 4.
    auto flat = RowBitmap({background, RGB(90, 1, 1), RGB(90, 200, 7)});
    // Both pixels have red 90, so the range is 90 - 90 = 0; green and blue differ to show that
    // they play no part.
    RecolorSubmenuExpandBitmap(flat.get());
    EXPECT_EQ(flat->Canvas()->Pixels(1, 0), ColorToRGB(Office11Color(4)));
    EXPECT_EQ(flat->Canvas()->Pixels(2, 0), ColorToRGB(Office11Color(4)));
}

TEST_F(Office11, NoHandleLeftAfterManyCycles) {
    const int before = testsupport::LiveHandles();
    // A handle lost once per round would leave a difference of 100; the refresh inside makes the
    // brushes a second time in each round.
    for (int i = 0; i < 100; ++i) {
        Office11AddRef();
        Office11RefreshColors();
        Office11Release();
    }
    EXPECT_EQ(testsupport::LiveHandles(), before);
}

// ---------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------

int gradientFillCalls = 0;
// Filled in by TBinderScript::Wrap; CountingGradientFill cannot be called before that, as it
// forwards through this pointer.
FARPROC realGradientFill = nullptr;
// Called in place of the system function, so the calling convention and parameters have to match
// it exactly.
BOOL WINAPI CountingGradientFill(HDC dc, PTRIVERTEX vertices, ULONG count, PVOID mesh, ULONG meshCount, ULONG mode) {
    ++gradientFillCalls;
    return reinterpret_cast<decltype(&CountingGradientFill)>(reinterpret_cast<void*>(realGradientFill))(
        dc, vertices, count, mesh, meshCount, mode);
}

TEST(Office11Fills, SameResolvedColoursFillSolidWithoutTheSystemGradient) {
    TBinderScript script;
    script.Wrap(L"msimg32.dll", "GradientFill", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CountingGradientFill)),
                &realGradientFill);
    // The counter is a global and outlives a test, so it starts from zero here.
    gradientFillCalls = 0;
    TDib dib(10, 4);
    // clBtnFace and its RGB value are different numbers for the same colour; comparing them before
    // they are resolved would start a gradient.
    FillLinearGradient(dib.DC(), {0, 0, 10, 4}, clBtnFace, ColorToRGB(clBtnFace), true);
    EXPECT_EQ(gradientFillCalls, 0);
    EXPECT_TRUE(Same(dib.At(9, 3), RgbOf(clBtnFace)));
    FillLinearGradient(dib.DC(), {0, 0, 10, 4}, clBlack, clWhite, true);
    EXPECT_EQ(gradientFillCalls, 1);
    // Ten columns from 0 to 255 advance about 25.5 each, so a gradient spread over the full width
    // may end near 230; 30 allows for that one step.
    EXPECT_TRUE(Near(dib.At(0, 0), {0, 0, 0}, 30));
    EXPECT_TRUE(Near(dib.At(9, 0), {255, 255, 255}, 30));
}

TEST(Office11Fills, SoftwareGradientSteps) {
    TBinderScript script;
    // With the function missing, the fill has to take its own stepwise path, whose pixels can be
    // predicted exactly.
    script.MakeMissing(L"msimg32.dll", "GradientFill");
    TDib dib(10, 3);
    FillLinearGradient(dib.DC(), {0, 0, 10, 3}, clBlack, clWhite, true);
    // Ten columns have nine steps, so the grey is 255 * x / 9: 28.3 at 1, 141.7 at 5, 255 at 9.
    const std::pair<int, int> expected[] = {{0, 0}, {1, 28}, {5, 142}, {9, 255}};
    for (auto [x, grey] : expected) {
        EXPECT_TRUE(Same(dib.At(x, 1), {grey, grey, grey})) << "x " << x;
        EXPECT_TRUE(Same(RgbOf(GradientColorAt({0, 0, 10, 3}, x, clBlack, clWhite, true)), {grey, grey, grey}))
            << "x " << x;
    }
    // A vertical bar of 300 rows takes 256 strips; the last row is the end colour.
    TDib tall(2, 300);
    FillLinearGradient(tall.DC(), {0, 0, 2, 300}, RGB(255, 0, 0), RGB(0, 0, 255), false);
    EXPECT_TRUE(Same(tall.At(0, 0), {255, 0, 0}));
    EXPECT_TRUE(Same(tall.At(1, 299), {0, 0, 255}));
}

TEST(Office11Fills, OnePixelGradientIsTheFirstColour) {
    TBinderScript script;
    script.MakeMissing(L"msimg32.dll", "GradientFill");
    TDib dib(3, 3);
    // One column wide: with extent - 1 = 0 there are no steps to divide by.
    FillLinearGradient(dib.DC(), {1, 1, 2, 3}, clBlack, clWhite, true);
    EXPECT_TRUE(Same(dib.At(1, 1), {0, 0, 0}));
    EXPECT_TRUE(Same(dib.At(0, 1), {255, 255, 255})) << "nothing outside";
    // The same for a vertical fill of one row; the last two checks ask GradientColorAt for both
    // directions.
    FillLinearGradient(dib.DC(), {1, 1, 3, 2}, RGB(7, 8, 9), clWhite, false);
    EXPECT_TRUE(Same(dib.At(2, 1), {7, 8, 9}));
    EXPECT_TRUE(Same(RgbOf(GradientColorAt({1, 1, 2, 3}, 1, clBlack, clWhite, true)), {0, 0, 0}));
    EXPECT_TRUE(Same(RgbOf(GradientColorAt({1, 1, 5, 2}, 1, RGB(7, 8, 9), clWhite, false)), {7, 8, 9}));
}

class Office11Split : public Office11 {
protected:
    void SetUp() override {
        Office11::SetUp();
        ComputeOffice11Colors();
        // The greys expected in the first test below hold for 75 percent; a failed assertion here
        // skips the test body.
        ASSERT_EQ(Office11SplitPercent(), 75);
    }
};

TEST_F(Office11Split, TwoPartGradientThroughTheMiddleColour) {
    TDib dib(3, 10);
    FillSplitGradientRect(dib.DC(), {0, 0, 3, 10}, RGB(200, 200, 200), RGB(100, 100, 100), false);
    // Middle: 200 - 100 * 0.75 / 2 = 162.5, kept as 162. The first half heads for 2 * 162 - 200 =
    // 124 over nine steps, so row 4 is 200 - 76 * 4 / 9 = 166; the second comes from 2 * 162 - 100
    // = 224, so row 6 is 224 - 124 * 6 / 9 = 141.
    const std::pair<int, int> rows[] = {{0, 200}, {4, 166}, {5, 162}, {6, 141}, {9, 100}};
    for (auto [y, grey] : rows) EXPECT_TRUE(Same(dib.At(1, y), {grey, grey, grey})) << "row " << y;

    TDib one(3, 3);
    FillSplitGradientRect(one.DC(), {1, 1, 2, 2}, RGB(200, 200, 200), RGB(100, 100, 100), true);
    EXPECT_TRUE(Same(one.At(1, 1), {162, 162, 162})) << "one strip is the middle colour";
    EXPECT_TRUE(Same(one.At(2, 1), {255, 255, 255}));

    TDib none(3, 3);
    const std::string blank = none.Bytes();
    FillSplitGradientRect(none.DC(), {1, 1, 1, 3}, RGB(200, 0, 0), RGB(0, 0, 200), true);
    EXPECT_EQ(none.Bytes(), blank) << "a zero extent draws nothing";
}

TEST_F(Office11Split, IntermediateTargetsMayLeaveTheByteRange) {
    TSystemFactsScope facts;
    facts.SetThemeName(L"LUNA.MSSTYLES", L"HomeStead");
    facts.SetWindowsVersion(5, 1);
    // The split percentage changes with this call, not with the facts themselves.
    ComputeOffice11Colors();
    ASSERT_EQ(Office11SplitPercent(), 125);
    TDib dib(1, 10);
    FillSplitGradientRect(dib.DC(), {0, 0, 1, 10}, RGB(250, 250, 250), RGB(10, 10, 10), false);
    // Middle 250 - 150 = 100; the first half aims at 250 - 300 = -50 (row 4:
    // 117; a target held at 0 would give 139) and the second half starts
    // from 10 + 180 = 190.
    const std::pair<int, int> rows[] = {{0, 250}, {4, 117}, {5, 100}, {6, 70}, {9, 10}};
    // Row 4 is 250 - 300 * 4 / 9 = 116.7 and row 6 is 190 - 180 * 6 / 9 = 70.
    for (auto [y, grey] : rows) EXPECT_TRUE(Same(dib.At(0, y), {grey, grey, grey})) << "row " << y;
}

TEST(Office11Fills, SolidFillsAndFrames) {
    TDib dib(6, 6);
    const std::string blank = dib.Bytes();
    FillRectSolid(dib.DC(), {0, 0, 6, 6}, clNone);
    FrameRectSolid(dib.DC(), {0, 0, 6, 6}, clNone);
    EXPECT_EQ(dib.Bytes(), blank) << "clNone draws nothing";
    FrameRectSolid(dib.DC(), {0, 0, 6, 6}, RGB(10, 20, 30));
    EXPECT_TRUE(Same(dib.At(0, 3), {10, 20, 30}));
    EXPECT_TRUE(Same(dib.At(2, 2), {255, 255, 255}));
    FillRectSolid(dib.DC(), {1, 1, 3, 3}, clBtnFace);
    // Right and bottom are excluded, so 2 is the last column and row the rectangle {1, 1, 3, 3}
    // covers.
    EXPECT_TRUE(Same(dib.At(2, 2), RgbOf(clBtnFace)));
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

TEST_F(Office11, DownArrowInATwelvePixelSquare) {
    Office11AddRef();
    TDib dib(12, 12);
    Office11DrawArrow(dib.DC(), {0, 0, 12, 12}, true, true, false);
    const TRgb arrow = RgbOf(Office11Color(52));
    // A white arrow could not be told from the blank bitmap, and the checks below would prove
    // nothing.
    ASSERT_FALSE(Same(arrow, {255, 255, 255}));
    // Rows of 5, 3 and 1 pixels: x 3 to 7 in row 4, 4 to 6 in row 5, the tip at (5, 6). The next
    // group checks pixels just outside.
    for (auto [x, y] : {std::pair{3, 4}, {7, 4}, {5, 6}, {5, 5}})
        EXPECT_TRUE(Same(dib.At(x, y), arrow)) << "(" << x << ", " << y << ")";
    for (auto [x, y] : {std::pair{2, 4}, {8, 4}, {5, 7}})
        EXPECT_TRUE(Same(dib.At(x, y), {255, 255, 255})) << "(" << x << ", " << y << ")";

    TDib right(12, 12);
    // The same shape turned to the right and three columns deep: column 4 runs from y 3 to 7 and
    // the tip is at (6, 5).
    Office11DrawArrowSized(right.DC(), {0, 0, 12, 12}, false, 3, false, false);
    const TRgb disabled = RgbOf(Office11Color(53));
    for (auto [x, y] : {std::pair{4, 3}, {4, 7}, {6, 5}})
        EXPECT_TRUE(Same(right.At(x, y), disabled)) << "(" << x << ", " << y << ")";
    EXPECT_TRUE(Same(right.At(7, 5), {255, 255, 255}));
}

// A DIB filled with blue, where the grip colours show.
struct TBlueDib : TDib {
    // Blue because the light grip colour may be white, which would vanish on a blank bitmap.
    TBlueDib(int w, int h) : TDib(w, h) { FillRectSolid(DC(), {0, 0, w, h}, RGB(0, 0, 255)); }
};

TEST_F(Office11, GripDotsDarkOverLight) {
    Office11AddRef();
    TBlueDib dib(4, 4);
    // A dot is a dark 2 x 2 square over a light one shifted by (1, 1); pixel (1, 1) lies in both
    // and must be dark.
    Office11DrawGripDots(dib.DC(), {0, 0, 4, 4}, true);
    const TRgb dark = RgbOf(Office11Color(19)), light = RgbOf(Office11Color(20));
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        EXPECT_TRUE(Same(dib.At(x, y), dark)) << "(" << x << ", " << y << ")";
    for (auto [x, y] : {std::pair{2, 1}, {1, 2}, {2, 2}})
        EXPECT_TRUE(Same(dib.At(x, y), light)) << "(" << x << ", " << y << ")";
    EXPECT_TRUE(Same(dib.At(3, 3), {0, 0, 255}));

    // A column of 10 pixels: r = 2 moves the first cell one pixel down; two dots.
    TBlueDib column(4, 10);
    // 10 = 2 * 4 + 2, and half of the rest goes above: cells start at rows 1 and 5, and row 9
    // stays blue.
    Office11DrawGripDots(column.DC(), {0, 0, 4, 10}, true);
    EXPECT_TRUE(Same(column.At(0, 0), {0, 0, 255}));
    EXPECT_TRUE(Same(column.At(0, 1), dark));
    EXPECT_TRUE(Same(column.At(0, 5), dark));
    EXPECT_TRUE(Same(column.At(0, 9), {0, 0, 255}));
}

TEST_F(Office11, SizeGripRowsOfThreeTwoAndOne) {
    Office11AddRef();
    TBlueDib dib(20, 20);
    // The colours are passed in: red is the dark part and green the light one shifted by (1, 1).
    Office11PaintSizeGrip(dib.DC(), {0, 0, 20, 20}, RGB(255, 0, 0), RGB(0, 255, 0));
    const TRgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    // Dark corners of the dots: R - 12, R - 8, R - 4 at B - 3; R - 8, R - 4 at
    // B - 7; R - 4 at B - 11.
    for (auto [x, y] : {std::pair{8, 17}, {12, 17}, {16, 17}, {12, 13}, {16, 13}, {16, 9}})
        EXPECT_TRUE(Same(dib.At(x, y), red)) << "(" << x << ", " << y << ")";
    // The light square of the dot at (8, 17) covers x 9 to 10 and y 18 to 19, down to the last row
    // of the rectangle.
    EXPECT_TRUE(Same(dib.At(10, 19), green));
    // Three places where a full grid of nine dots would continue, and one further left in the
    // bottom row.
    for (auto [x, y] : {std::pair{8, 13}, {12, 9}, {8, 9}, {4, 17}})
        EXPECT_TRUE(Same(dib.At(x, y), blue)) << "(" << x << ", " << y << ")";
}

TEST_F(Office11, SelectionFrameWithBrushSix) {
    TSystemFactsScope facts;
    // Must come before Office11AddRef, as the first user makes brush 6 from colour 42, the
    // highlight set here.
    SetClassicColors(facts);
    Office11AddRef();
    TDib dib(6, 6);
    Office11DrawSelectionFrame(dib.DC(), {0, 0, 6, 6});
    EXPECT_TRUE(Same(dib.At(0, 0), RgbOf(Office11Color(42))));
    EXPECT_TRUE(Same(dib.At(5, 3), RgbOf(Office11Color(42))));
    EXPECT_TRUE(Same(dib.At(2, 2), {255, 255, 255}));

    TSystemFactsScope black;
    // No refresh follows: the frame looks at the button face when it is drawn, and the highlight
    // text colour still comes from the outer scope.
    black.SetSystemColor(COLOR_BTNFACE, RGB(0, 0, 0));
    TDib contrast(6, 6);
    Office11DrawSelectionFrame(contrast.DC(), {0, 0, 6, 6});
    EXPECT_TRUE(Same(contrast.At(0, 0), {250, 251, 252})) << "high contrast: the highlight text colour";
}

}  // namespace
