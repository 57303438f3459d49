// The graphics unit: colours, blending on each of its paths, the resampler,
// regions from bitmaps, DPI scaling, the shared brushes and image-list
// references. Drawing goes into 32-bit DIB sections that are probed; system
// colours and the DPI come from the system-facts seam.
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The initialiser runs with the other globals, before main can reach the tests, so the environment
// is registered by the time the first one starts. The variable only gives the call a place at
// namespace scope.
static const bool foundationStarted = testsupport::AddFoundationEnvironment();

namespace {

using testsupport::Near;
using testsupport::RgbOfQuad;
using testsupport::TDib;
using testsupport::TRgb;

// TColor keeps red in the low byte, so 0x000000C0 gives {192, 0, 0}. Bitmap pixels keep blue there
// and go through RgbOfQuad instead; mixing up the two helpers swaps red and blue.
TRgb RgbOfColor(TColor c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF)};
}

// A 32-bit bitmap of one pixel value.
std::unique_ptr<TBitmap> UniformBitmap(int width, int height, std::uint32_t pixel) {
    std::unique_ptr<TBitmap> bitmap = CreateSizedBitmap(width, height, pf32bit);
    const TdxPixels pixels(static_cast<std::size_t>(width * height), pixel);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a bitmap cannot do.
    EXPECT_TRUE(WriteBitmapPixels(bitmap.get(), pixels, true));
    return bitmap;
}

// Pixel order is alpha, red, green, blue from the top byte down. Read as a TColor, the same low
// three bytes would be blue.
constexpr std::uint32_t OpaqueRed = 0xFFFF0000u;

using testsupport::LiveHandles;

// ---------------------------------------------------------------------------
// Forcing the blend's paths: the AlphaBlend entry counted or made missing,
// IsWow64 answered true.
// ---------------------------------------------------------------------------

FARPROC realAlphaBlend = nullptr;
// Set to zero by the constructor of TBlendPathScope, so a count covers the blends made since the
// latest scope began.
int alphaBlendCalls = 0;
// The two records below keep the last call's values even when a new scope begins; a test that
// reads them must clear them or first assert that a call was made.
SIZE lastAlphaBlendSource{};
POINT lastAlphaBlendDest{};
// Takes the place of AlphaBlend in the binder, so the signature and calling convention must match
// the real entry exactly. It records the call and then forwards it, which lets the tests check the
// drawn pixels as well as the count.
BOOL WINAPI CountAlphaBlend(HDC d, int dx, int dy, int dw, int dh, HDC s, int sx, int sy, int sw, int sh,
                            BLENDFUNCTION f) {
    ++alphaBlendCalls;
    lastAlphaBlendSource = SIZE{sw, sh};
    lastAlphaBlendDest = POINT{dx, dy};
    using TProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    // FARPROC carries no parameter list, so the pointer is cast back to the real signature before
    // the call. realAlphaBlend must be filled by then; its address is handed to Wrap for that.
    return reinterpret_cast<TProc>(reinterpret_cast<void*>(realAlphaBlend))(d, dx, dy, dw, dh, s, sx, sy, sw, sh, f);
}

FARPROC realIsWow64Process = nullptr;
// Two answers are needed: the flag says the process runs under WOW64, and the result says the
// query itself succeeded. The real entry is not consulted.
BOOL WINAPI AnswerWow64(HANDLE, PBOOL wow64) {
    *wow64 = TRUE;
    return TRUE;
}

enum class TBlendPath { System, NoEntry, GdiPlus, Win9x };

// While it exists, cxAlphaBlend takes the path and AlphaBlend calls are
// counted (when the entry is there).
class TBlendPathScope {
public:
    // Sets up the chosen path in the order the flags need: first the scripted entries or the faked
    // version, then ComputeWindowsVersionFlags, which would otherwise work from the real answers.
    // System and NoEntry leave the version flags alone. With NoEntry nothing is wrapped, so the
    // counter stays at 0.
    explicit TBlendPathScope(TBlendPath path) : script_(std::make_unique<TBinderScript>()) {
        alphaBlendCalls = 0;
        if (path == TBlendPath::NoEntry)
            script_->MakeMissing(L"msimg32.dll", "AlphaBlend");
        else
            script_->Wrap(L"msimg32.dll", "AlphaBlend", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CountAlphaBlend)),
                          &realAlphaBlend);
        if (path == TBlendPath::GdiPlus) {
            script_->Wrap(L"kernel32.dll", "IsWow64Process", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&AnswerWow64)),
                          &realIsWow64Process);
            // The flags hold an answer worked out earlier; wrapping IsWow64Process has no effect
            // on them until they are computed again.
            ComputeWindowsVersionFlags();
        }
        if (path == TBlendPath::Win9x) {
            // The facts scope must exist before the version is set and must outlive the
            // computation below, hence a member and not a local.
            facts_ = std::make_unique<TSystemFactsScope>();
            facts_->SetWindowsVersion(4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS);
            ComputeWindowsVersionFlags();
        }
    }
    // The script ends first, so that the flags are computed from the
    // system's own answers again.
    ~TBlendPathScope() {
        script_.reset();
        // Both members are ended by hand because their own destruction comes after the
        // destructor's body, too late for the computation on the next line. On paths other than
        // Win9x the pointer is empty and the reset does nothing.
        facts_.reset();
        ComputeWindowsVersionFlags();
    }

private:
    std::unique_ptr<TBinderScript> script_;
    std::unique_ptr<TSystemFactsScope> facts_;
};

const char* PathName(TBlendPath path) {
    switch (path) {
        case TBlendPath::System: return "system";
        case TBlendPath::NoEntry: return "no AlphaBlend entry";
        case TBlendPath::GdiPlus: return "GDI+ (IsWow64)";
        case TBlendPath::Win9x: return "Windows 9x";
    }
    // Reached only by a value outside the enumeration; each named path returns from the switch.
    return "?";
}

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

TEST(Colours, WebColoursAreFoundByNameInAnyCase) {
    struct TCase {
        const char* name;
        bool found;
        TColor color;
    };
    // Expected values are in TColor order, so navy, a half-strength blue, is 0x00800000.
    // ThreeDFace and background must give system colour values and not fixed RGB ones. Only the
    // spelling with "grey" is known: "lightgray" must fail.
    const TCase cases[] = {
        {"RED", true, 0x000000FF},
        {"lightgrey", true, 0x00D3D3D3},
        {"LightGrey", true, 0x00D3D3D3},
        {"navy", true, 0x00800000},
        {"ThreeDFace", true, clBtnFace},
        {"background", true, clSystemColor | COLOR_BACKGROUND},
        {"lightgray", false, 0},
        {"no such colour", false, 0},
        {"", false, 0},
    };
    for (const TCase& c : cases) {
        // A marker that none of the cases expects from a lookup: a failed search must leave the
        // caller's variable as it was, and not set it to 0, which is black.
        TColor color = 0x12345678;
        EXPECT_EQ(FindWebColor(c.name, color), c.found) << c.name;
        EXPECT_EQ(color, c.found ? c.color : 0x12345678) << c.name;
    }
    // Pins the size of the name table; adding or removing a name means changing this number too.
    EXPECT_EQ(WebColorCount(), 168);
}

TEST(Colours, PrimaryColoursRoundTripThroughHsv) {
    // The comparison is exact, so the way back has to round and not truncate: grey 128 becomes v =
    // 128/255, and a product a hair below 128 would otherwise come out as 127. The greys, white
    // and black also cover zero saturation, where there is no hue to compute from.
    const TColor colours[] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF, 0x00000000, 0x00808080};
    for (TColor c : colours) {
        double h = -1, s = -1, v = -1;
        TdxColorSpaceConverter::ColorToHSV(c, h, s, v);
        EXPECT_EQ(TdxColorSpaceConverter::HSVToColor(h, s, v), c) << std::hex << c << " h " << h << " s " << s;
    }
    double h = 0, s = 0, v = 0;
    TdxColorSpaceConverter::ColorToHSV(0x00FF0000, h, s, v);  // blue
    EXPECT_DOUBLE_EQ(h, 240.0);
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(Colours, ChangingTheLightnessOfAGreyKeepsItGrey) {
    struct TCase {
        int percent;
        int expected;  // each channel of grey 128
    };
    // value 128/255 moved by percent towards 1 (lighter) or 0 (darker).
    const TCase cases[] = {{0, 128}, {50, 192}, {100, 255}, {-50, 64}, {-100, 0}};
    for (const TCase& c : cases) {
        const TRgb result = RgbOfColor(ChangeColorLightness(0x00808080, c.percent));
        EXPECT_EQ(result.r, result.g) << c.percent;
        EXPECT_EQ(result.g, result.b) << c.percent;
        // At 50 percent the value moves halfway from 128 to 255, which is 191.5, so 191 and 192
        // are both accepted. At -50 it moves halfway to 0, which is 64.
        EXPECT_NEAR(result.r, c.expected, 1) << c.percent;
    }
    // A saturated colour lightened loses saturation.
    double h = 0, s = 0, v = 0;
    // Red 192 has saturation 1, and 50 percent towards white halves it. The colour is stored in
    // whole bytes between the two conversions, so the saturation read back is only near 0.5.
    TdxColorSpaceConverter::ColorToHSV(ChangeColorLightness(0x000000C0, 50), h, s, v);
    EXPECT_NEAR(s, 0.5, 0.01);
}

TEST(Colours, SystemColoursMixByPercentagesAndABlackOrWhiteFaceGivesTheHighlight) {
    struct TCase {
        const char* what;
        COLORREF face, highlight;
        TColor expected;
    };
    // The percentages apply to face, highlight and window. In the first row red is 100 * -0.02 + 0
    // * 0.30 + 255 * 0.72 = 181.6, so 182; blue adds 76.5 and reaches 258.1, which is held at 255.
    // A white face with a black highlight would mix to about 178, but the expected result is the
    // highlight itself.
    const TCase cases[] = {
        {"grey face, blue highlight", RGB(100, 100, 100), RGB(0, 0, 255), RGB(182, 182, 255)},
        {"white face, blue highlight", RGB(255, 255, 255), RGB(0, 0, 255), RGB(0, 0, 255)},
        {"white face, black highlight", RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)},
        {"black face, black highlight", RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
        {"black face, red highlight", RGB(0, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)},
    };
    for (const TCase& c : cases) {
        // One scope for each case, ended with the loop's body, so no case sees the colours of the
        // one before.
        TSystemFactsScope facts;
        facts.SetSystemColor(COLOR_BTNFACE, c.face);
        facts.SetSystemColor(COLOR_HIGHLIGHT, c.highlight);
        facts.SetSystemColor(COLOR_WINDOW, RGB(255, 255, 255));
        EXPECT_EQ(MixSystemColors(-2, 30, 72), c.expected) << c.what;
    }
    TSystemFactsScope facts;
    facts.SetSystemColor(COLOR_BTNFACE, RGB(100, 100, 100));
    facts.SetSystemColor(COLOR_HIGHLIGHT, RGB(0, 0, 255));
    facts.SetSystemColor(COLOR_WINDOW, RGB(255, 255, 255));
    // The hot-track colour is the same mix of -2, 30 and 72 percent. The expected value also goes
    // through GetNearestScreenColor, so the check holds on a display that cannot show the exact
    // colour.
    EXPECT_EQ(GetHotTrackColor(), GetNearestScreenColor(RGB(182, 182, 255)));
}

TEST(Colours, BlendPixelDrawsAnAlphaColourOverAPixel) {
    struct TCase {
        std::uint32_t color, pixel;
        std::uint8_t alpha;
        std::uint32_t expected;
    };
    // Red over blue at alpha 128 keeps 128 of the red and 255 - 128 = 127 of the blue, hence 80
    // and 7F. In the premultiplied row red is already scaled: 128 + 127 gives FF, while green and
    // blue keep 127. At alpha 0 the pixel's own alpha byte, 80, must survive as well.
    const TCase cases[] = {
        {0xFF123456, 0xFFABCDEF, 255, 0xFF123456},
        {0xFF123456, 0x80ABCDEF, 0, 0x80ABCDEF},
        {0xFFFF0000, 0xFF0000FF, 128, 0xFF80007F},
        // Premultiplied half-transparent red over white.
        {0x80800000, 0xFFFFFFFF, 255, 0xFFFF7F7F},
    };
    for (const TCase& c : cases) {
        // BlendPixel writes its result into the second argument, so it works on a copy and the
        // message can still show the pixel as it was.
        std::uint32_t pixel = c.pixel;
        BlendPixel(c.color, pixel, c.alpha);
        EXPECT_EQ(pixel, c.expected) << std::hex << c.color << " over " << c.pixel << " at " << int(c.alpha);
    }
    EXPECT_EQ(ClampByte(-5), 0);
    // The value has to stop at the limit; cutting 300 down to a byte would wrap it to 44.
    EXPECT_EQ(ClampByte(300), 255);
    EXPECT_EQ(ClampByte(77), 77);
}

TEST(Colours, ConcreteColoursAndSwapping) {
    EXPECT_FALSE(IsConcreteColor(clNone));
    EXPECT_FALSE(IsConcreteColor(clDefault));
    // A system colour counts as concrete although its value is an index, because it stands for a
    // definite colour. Zero is black and must not be taken for "no colour".
    EXPECT_TRUE(IsConcreteColor(clBtnFace));
    EXPECT_TRUE(IsConcreteColor(0));
    TColor a = 1, b = 2;
    SwapColors(a, b);
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(StripAlpha(0x80112233u), 0x00112233u);
}

// ---------------------------------------------------------------------------
// Blending
// ---------------------------------------------------------------------------

TEST(Blending, HalfARedSourceOverWhiteIsTheSameOnEveryPath) {
    struct TCase {
        TBlendPath path;
        int expectedCalls;  // AlphaBlend calls made
        int blendX;         // where the last one drew: the target or a copy of its area
    };
    // System draws straight into the target, so its one call lands at x = 4; Win9x makes its one
    // call on a copy that starts at 0. For the two paths with no call, 0 is just the value the
    // record is cleared to below.
    const TCase cases[] = {
        {TBlendPath::System, 1, 4}, {TBlendPath::NoEntry, 0, 0}, {TBlendPath::GdiPlus, 0, 0}, {TBlendPath::Win9x, 1, 0}};
    for (const TCase& c : cases) {
        // Without GDI+ this path cannot be forced, so the case is passed over and not failed.
        if (c.path == TBlendPath::GdiPlus && !GdiPlusAvailable()) continue;
        const std::unique_ptr<TBitmap> source = UniformBitmap(8, 8, OpaqueRed);
        // A blend without a script keeps the system's entry; the script
        // still decides the path of the next.
        TDib unscripted(8, 8);
        cxAlphaBlend(unscripted.DC(), source->Canvas()->Handle(), TRect{0, 0, 8, 8}, TRect{0, 0, 8, 8}, 128, false);
        TDib dest(16, 16);
        TBlendPathScope scope(c.path);
        // Clears what an earlier case left behind; without it the 4 recorded on the System path
        // would still be there for NoEntry, which makes no call.
        lastAlphaBlendDest = POINT{0, 0};
        cxAlphaBlend(dest.DC(), source->Canvas()->Handle(), TRect{4, 4, 12, 12}, TRect{0, 0, 8, 8}, 128, false);
        EXPECT_EQ(alphaBlendCalls, c.expectedCalls) << PathName(c.path);
        EXPECT_EQ(lastAlphaBlendDest.x, c.blendX) << PathName(c.path);
        // Red stays at 255 in both colours; green and blue fall to 255 * (255 - 128) / 255 = 127.
        // The tolerance of 1 allows each path its own rounding.
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) ASSERT_TRUE(Near(dest.At(x, y), {255, 127, 127}, 1)) << PathName(c.path) << " at " << x << ", " << y;
        // These two pixels touch the corners of the target rectangle from outside. Right and
        // bottom are exclusive, so (12, 12) must still be white, while (11, 11) is blended.
        EXPECT_TRUE(Near(dest.At(3, 3), {255, 255, 255}, 0)) << PathName(c.path);
        EXPECT_TRUE(Near(dest.At(12, 12), {255, 255, 255}, 0)) << PathName(c.path);
    }
}

TEST(Blending, ASmoothBlendBetweenSizesIsResampledAndThenBlendedAtOneSize) {
    const std::unique_ptr<TBitmap> source = UniformBitmap(4, 4, OpaqueRed);
    TDib dest(16, 16);
    TBlendPathScope scope(TBlendPath::System);
    cxAlphaBlend(dest.DC(), source->Canvas()->Handle(), TRect{2, 2, 12, 12}, TRect{0, 0, 4, 4}, 255, true);
    // Fatal, because the recorded size below means nothing unless the call was made in this scope.
    ASSERT_EQ(alphaBlendCalls, 1);
    // The source is 4 pixels wide and the target 12 - 2 = 10. A 4 here would mean that the system
    // call did the stretching itself, without the smooth resampling.
    EXPECT_EQ(lastAlphaBlendSource.cx, 10) << "the system call blends the resampled copy";
    EXPECT_EQ(lastAlphaBlendSource.cy, 10);
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x) ASSERT_TRUE(Near(dest.At(x, y), {255, 0, 0}, 2)) << x << ", " << y;
    EXPECT_TRUE(Near(dest.At(1, 1), {255, 255, 255}, 0));
}

TEST(Blending, EmptyRectanglesDrawNothingAndTheBitmapFormBlendsTheWholeSource) {
    const std::unique_ptr<TBitmap> source = UniformBitmap(4, 4, OpaqueRed);
    TDib dest(8, 8);
    // First an empty target rectangle, then an empty source rectangle with a full target. Either
    // one drawn by mistake would turn pixel (0, 0) red.
    cxAlphaBlend(dest.DC(), source->Canvas()->Handle(), TRect{0, 0, 0, 8}, TRect{0, 0, 4, 4}, 255, false);
    cxAlphaBlend(dest.DC(), source->Canvas()->Handle(), TRect{0, 0, 8, 8}, TRect{2, 2, 2, 4}, 255, false);
    EXPECT_TRUE(Near(dest.At(0, 0), {255, 255, 255}, 0));

    const std::unique_ptr<TBitmap> target = UniformBitmap(8, 8, 0xFF0000FFu);
    cxBlendBitmap(target.get(), source.get(), TRect{2, 2, 6, 6}, 255, false);
    TdxPixels pixels;
    ASSERT_TRUE(ReadBitmapPixels(target.get(), pixels, true));
    // The index is y * 8 + x. The mask drops the alpha byte, since only the colour is under test.
    // (2, 2) and (5, 5) are the first and last pixels inside the rectangle, and (6, 6) lies just
    // outside.
    EXPECT_EQ(pixels[2 * 8 + 2] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[5 * 8 + 5] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[6 * 8 + 6] & 0xFFFFFF, 0x0000FFu);
}

// ---------------------------------------------------------------------------
// Resampling
// ---------------------------------------------------------------------------

TEST(Resampling, UniformRedStaysRedWhateverTheKernelReachesOutsideTheRow) {
    struct TCase {
        int sw, sh, dw, dh;
    };
    // Small sizes make the kernel reach past the ends of a row or column. If the weights that fall
    // outside were lost, or samples were read from beyond the picture, the red would darken or
    // shift; weights that still add up to one keep it at 255.
    const TCase cases[] = {
        {1, 3, 5, 4},     // one pixel wide, enlarged
        {2, 1, 7, 1},     // two pixels enlarged
        {10, 1, 3, 1},    // reduced to three
        {10, 1, 1, 1},    // reduced to one
        {1, 1, 6, 6},     // a single pixel
        {3, 10, 2, 3},    // both directions
        {20, 12, 10, 6},  // an ordinary reduction
    };
    for (const TCase& c : cases) {
        const std::unique_ptr<TBitmap> source = UniformBitmap(c.sw, c.sh, OpaqueRed);
        const std::unique_ptr<TBitmap> dest = CreateSizedBitmap(c.dw, c.dh, pf32bit);
        ResampleBitmap(source.get(), dest.get(), true);
        TdxPixels pixels;
        ASSERT_TRUE(ReadBitmapPixels(dest.get(), pixels, true));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_TRUE(Near(RgbOfQuad(pixels[i]), {255, 0, 0}, 2))
                << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " pixel " << i;
    }
}

// A kernel wider than a short row must mirror back into that row: reading past
// its end would take the next row's colour.
TEST(Resampling, RowsOfDifferentColoursStayApartWhenTheKernelIsWiderThanTheRow) {
    struct TCase {
        int sw, dw;
    };
    const TCase cases[] = {{1, 5}, {2, 7}, {10, 3}, {10, 1}, {3, 2}};
    for (const TCase& c : cases) {
        // The picture stays two rows high on both sides, so only the horizontal pass changes a
        // size and any mixture of red and blue must come from one row reading the other.
        std::unique_ptr<TBitmap> source = CreateSizedBitmap(c.sw, 2, pf32bit);
        TdxPixels in(static_cast<std::size_t>(c.sw * 2), OpaqueRed);
        for (int x = 0; x < c.sw; ++x) in[static_cast<std::size_t>(c.sw + x)] = 0xFF0000FFu;  // second row blue
        ASSERT_TRUE(WriteBitmapPixels(source.get(), in, true));
        const std::unique_ptr<TBitmap> dest = CreateSizedBitmap(c.dw, 2, pf32bit);
        ResampleBitmap(source.get(), dest.get(), true);
        TdxPixels out;
        ASSERT_TRUE(ReadBitmapPixels(dest.get(), out, true));
        for (int x = 0; x < c.dw; ++x) {
            // Each row guards one direction: running past the end of the top row reaches blue
            // pixels, and running back before the start of the bottom row reaches red ones.
            EXPECT_TRUE(Near(RgbOfQuad(out[static_cast<std::size_t>(x)]), {255, 0, 0}, 2)) << c.sw << " to " << c.dw << " top " << x;
            EXPECT_TRUE(Near(RgbOfQuad(out[static_cast<std::size_t>(c.dw + x)]), {0, 0, 255}, 2)) << c.sw << " to " << c.dw << " bottom " << x;
        }
    }
}

TEST(Resampling, AnEdgeStaysWhereItIsAndZeroSizesAreLeftAlone) {
    // Left half black, right half white, 8 wide enlarged to 15: the middle of
    // each half keeps its colour, and the edge lies in the middle.
    std::unique_ptr<TBitmap> source = CreateSizedBitmap(8, 1, pf32bit);
    TdxPixels in(8);
    for (int x = 0; x < 8; ++x) in[static_cast<std::size_t>(x)] = x < 4 ? 0xFF000000u : 0xFFFFFFFFu;
    ASSERT_TRUE(WriteBitmapPixels(source.get(), in, true));
    const std::unique_ptr<TBitmap> dest = CreateSizedBitmap(15, 1, pf32bit);
    ResampleBitmap(source.get(), dest.get(), true);
    TdxPixels out;
    ASSERT_TRUE(ReadBitmapPixels(dest.get(), out, true));
    EXPECT_LE(RgbOfQuad(out[2]).g, 10);
    EXPECT_GE(RgbOfQuad(out[12]).g, 245);
    // The centre of target pixel 7 maps to (7 + 0.5) * 8 / 15 = 4.0 in the source, exactly the
    // border between black and white, so a mid grey is due. Pixels 2 and 12 map to about 1.3 and
    // 6.7, well inside their halves.
    EXPECT_NEAR(RgbOfQuad(out[7]).g, 128, 20);

    const std::unique_ptr<TBitmap> empty = CreateSizedBitmap(0, 4, pf32bit);
    const std::unique_ptr<TBitmap> untouched = UniformBitmap(3, 3, 0xFF0000FFu);
    // With no source pixels there is nothing to compute from, and the target must keep its blue
    // instead of being cleared. Element 4 read below is the centre of the 3 x 3 picture.
    ResampleBitmap(empty.get(), untouched.get(), true);
    ASSERT_TRUE(ReadBitmapPixels(untouched.get(), out, true));
    EXPECT_EQ(out[4], 0xFF0000FFu);
}

// A large picture's rows are split over threads: the result must be the one
// a single thread gives, pixel for pixel, enlarged and reduced (a gap or an
// overlap between two threads' rows shows as a wrong row).
TEST(Resampling, ALargePictureComesOutTheSameOnOneThreadAndOnMany) {
    struct TCase {
        int sw, sh, dw, dh;
    };
    // Enlarging both ways, reducing both ways, and reducing the width while enlarging the height.
    // Some heights do not divide evenly by three, such as 1000 = 3 * 333 + 1, so the leftover rows
    // are covered too.
    const TCase cases[] = {{600, 400, 1500, 1000}, {1200, 800, 500, 300}, {900, 50, 300, 1700}};
    // A fixed seed gives the same pixels on every run, so a failure can be repeated. Random
    // content makes neighbouring rows differ, so a misplaced row cannot pass unnoticed.
    std::mt19937 random(7);
    for (const TCase& c : cases) {
        std::unique_ptr<TBitmap> source = CreateSizedBitmap(c.sw, c.sh, pf32bit);
        TdxPixels in(static_cast<std::size_t>(c.sw) * static_cast<std::size_t>(c.sh));
        for (std::uint32_t& pixel : in) pixel = static_cast<std::uint32_t>(random());
        ASSERT_TRUE(WriteBitmapPixels(source.get(), in, true));
        TdxPixels results[3];
        // The first limit gives the single-threaded reference in results[0]; the other two results
        // are compared with it. Zero is also the value put back after the loop.
        const int limits[] = {1, 3, 0};
        for (int i = 0; i < 3; ++i) {
            SetResampleThreadLimit(limits[i]);
            const std::unique_ptr<TBitmap> dest = CreateSizedBitmap(c.dw, c.dh, pf32bit);
            ResampleBitmap(source.get(), dest.get(), true);
            ASSERT_TRUE(ReadBitmapPixels(dest.get(), results[i], true));
        }
        // The limit outlasts this test, so it is put back before the comparisons, whose fatal
        // assertions may return early.
        SetResampleThreadLimit(0);
        for (int i = 1; i < 3; ++i) {
            ASSERT_EQ(results[i].size(), results[0].size());
            for (std::size_t p = 0; p < results[0].size(); ++p)
                ASSERT_EQ(results[i][p], results[0][p]) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh
                                                        << " with thread limit " << limits[i] << ", pixel " << p;
        }
    }
}

// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------

TEST(Bitmaps, ARegionHoldsThePixelsThatAreNotTransparent) {
    // 4 x 2; pixels (1, 0) and (2, 0) are magenta, the transparent colour.
    std::unique_ptr<TBitmap> bitmap = CreateSizedBitmap(4, 2, pf32bit);
    TdxPixels pixels(8, 0xFF00FF00u);
    // The index is y * 4 + x, with the top row first, so these are the two middle pixels of row 0.
    // Magenta reads the same in pixel order and in TColor order.
    pixels[1] = pixels[2] = 0x00FF00FFu;  // alpha differs: it is dropped
    ASSERT_TRUE(WriteBitmapPixels(bitmap.get(), pixels, true));
    const HRGN region = CreateRegionFromBitmap(bitmap.get(), clFuchsia);
    ASSERT_NE(region, nullptr);
    struct TProbe {
        int x, y;
        bool inside;
    };
    // Covers every pixel of the bitmap, and then one point past its right edge and one below its
    // bottom edge.
    const TProbe probes[] = {{0, 0, true}, {1, 0, false}, {2, 0, false}, {3, 0, true}, {0, 1, true},
                             {1, 1, true}, {2, 1, true},  {3, 1, true},  {4, 0, false}, {0, 2, false}};
    for (const TProbe& p : probes)
        EXPECT_EQ(PointInRegion(region, TPoint{p.x, p.y}), p.inside) << p.x << ", " << p.y;
    // The region belongs to the caller, who has to delete it.
    DeleteObject(region);

    const std::unique_ptr<TBitmap> transparent = UniformBitmap(3, 3, 0xFFFF00FFu);
    // When no pixel is left, the result is a null handle and not an empty region, so callers must
    // be ready for null.
    EXPECT_EQ(CreateRegionFromBitmap(transparent.get(), clFuchsia), nullptr);
}

TEST(Bitmaps, CopiesOfDeviceContextsAndSizedBitmaps) {
    TDib dib(6, 6);
    const RECT red{2, 2, 4, 4};
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dib.DC(), &red, brush);
    // FillRect takes the brush as an argument and does not leave it selected in the context, so it
    // can be deleted straight away.
    DeleteObject(brush);

    // The copied area starts at (1, 1), so the red square that starts at (2, 2) in the source
    // begins at (1, 1) in the copy, which is element 1 * 4 + 1.
    const std::unique_ptr<TBitmap> copy = CopyDCToBitmap(dib.DC(), TRect{1, 1, 5, 5});
    ASSERT_EQ(copy->Width(), 4);
    ASSERT_EQ(copy->Height(), 4);
    EXPECT_EQ(copy->PixelFormat(), pf32bit);
    TdxPixels pixels;
    ASSERT_TRUE(ReadBitmapPixels(copy.get(), pixels, true));
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels[1 * 4 + 1] & 0xFFFFFF, 0xFF0000u);

    TDib target(6, 6);
    // The point is the origin within the bitmap: target pixel (0, 0) takes the copy's pixel (1,
    // 1), which is red. Only 2 x 2 pixels are drawn, so (2, 2) stays white.
    DrawBitmapToDC(target.DC(), copy.get(), TRect{0, 0, 2, 2}, TPoint{1, 1}, SRCCOPY);
    EXPECT_TRUE(Near(target.At(0, 0), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(target.At(2, 2), {255, 255, 255}, 0));

    const std::unique_ptr<TBitmap> sized = CreateBitmapForSize(TSize{7, 3}, pf24bit);
    EXPECT_EQ(sized->Width(), 7);
    EXPECT_EQ(sized->Height(), 3);
    EXPECT_EQ(sized->PixelFormat(), pf24bit);
    // Only the extents count: both rectangles are 3 by 4 although they lie in different places.
    EXPECT_TRUE(RectsSameSize(TRect{0, 0, 3, 4}, TRect{5, 5, 8, 9}));
    EXPECT_FALSE(RectsSameSize(TRect{0, 0, 3, 4}, TRect{0, 0, 4, 4}));
}

// ---------------------------------------------------------------------------
// DPI and brushes
// ---------------------------------------------------------------------------

TEST(DpiAndBrushes, TheScreenDpiIsTheSeamsAndScalesAtOnce) {
    const HDC screen = GetDC(nullptr);
    const int logPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetScreenDPI(), logPixelsY);

    TSystemFactsScope facts;
    // The real DPI was asked for just above, so a value kept from that call would show up here as
    // a wrong answer.
    facts.SetScreenDPI(144);
    EXPECT_EQ(GetScreenDPI(), 144);
    TSize size{};
    GetScreenPixelsPerInch(size);
    EXPECT_EQ(size.cy, 144);
    // The scale is relative to 96 DPI: 16 * 144 / 96 = 24, and the rectangle's 10 becomes 15.
    EXPECT_EQ(ScaleToScreenDPI(16), 24);
    const TRect scaled = ScaleRectToScreenDPI(TRect{0, 0, 10, 10});
    EXPECT_EQ(scaled.left, 0);
    EXPECT_EQ(scaled.top, 0);
    EXPECT_EQ(scaled.right, 15);
    EXPECT_EQ(scaled.bottom, 15);
}

TEST(DpiAndBrushes, SystemBrushesAreTheSystemsAndTheUnitsEndDeletesNoneOfThem) {
    for (int i = 0; i < SystemBrushCount; ++i) {
        ASSERT_NE(SystemBrushes(i), nullptr) << i;
        // The same handle, not merely the same colour: these brushes belong to the system, and the
        // unit must neither create copies of them nor delete them.
        EXPECT_EQ(SystemBrushes(i)->Handle(), GetSysColorBrush(i)) << i;
    }
    // The first index past the end gives null, so it is not read beyond the table.
    EXPECT_EQ(SystemBrushes(SystemBrushCount), nullptr);
    ASSERT_NE(HalftonePatternBrush(), nullptr);
    // The raw handle is kept because the brush object goes away with the unit, and the test still
    // has to ask about the handle afterwards.
    const HBRUSH halftone = HalftonePatternBrush()->Handle();
    EXPECT_EQ(GetObjectType(halftone), static_cast<DWORD>(OBJ_BRUSH));

    const int before = LiveHandles();
    FinishGraphicsUnit();
    EXPECT_EQ(SystemBrushes(0), nullptr);
    for (int i = 0; i < SystemBrushCount; ++i)
        EXPECT_EQ(GetObjectType(GetSysColorBrush(i)), static_cast<DWORD>(OBJ_BRUSH)) << "system brush " << i;
    // GetObjectType gives 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(halftone), 0u) << "the pattern brush is ours and is deleted";
    EXPECT_EQ(LiveHandles(), before - 1) << "only the pattern brush was ours";
    // The unit is shared by the whole test program, so it has to be running again for later tests.
    // The handle count shows that starting it makes the pattern brush again, and nothing else.
    StartGraphicsUnit();
    EXPECT_EQ(LiveHandles(), before);
}

// An owner that records the free notifications it receives.
class TNotifiedOwner : public TComponent {
public:
    TNotifiedOwner() : TComponent(nullptr) {}
    std::vector<TComponent*> removed;

protected:
    // The inherited method runs first so that the base class can do its own bookkeeping.
    // Insertions pass through here too, hence the test for opRemove.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove) removed.push_back(component);
    }
};

TEST(DpiAndBrushes, AnImageListReferenceMovesTheLinkAndTheFreeNotification) {
    TNotifiedOwner owner;
    auto first = std::make_unique<TImageList>(nullptr);
    auto second = std::make_unique<TImageList>(nullptr);
    TChangeLink link;
    int changes = 0;
    link.OnChange = [&changes](TObject*) { ++changes; };
    // SetImageListRef reads the old list from this variable and writes the new one into it, so it
    // has to start as null and be left to that function.
    TCustomImageList* field = nullptr;

    SetImageListRef(first.get(), field, &link, &owner);
    EXPECT_EQ(field, first.get());
    EXPECT_EQ(changes, 1);
    SetImageListRef(first.get(), field, &link, &owner);
    EXPECT_EQ(changes, 1) << "the same list again changes nothing";

    SetImageListRef(second.get(), field, &link, &owner);
    EXPECT_EQ(field, second.get());
    EXPECT_EQ(changes, 2);
    // Shows that the link was moved to the second list, and not only that OnChange was fired.
    EXPECT_EQ(link.Sender(), second.get());

    first.reset();
    EXPECT_TRUE(owner.removed.empty()) << "the old list no longer notifies the owner";
    // Kept apart from the unique_ptr, which is null after its reset, so that the recorded address
    // can still be compared. The pointer must not be followed after that.
    TCustomImageList* secondList = second.get();
    SetImageListRef(nullptr, field, &link, &owner);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(changes, 3) << "the link fires for nil too";
    // The list is attached again so that destroying it has an owner to notify. TNotifiedOwner only
    // records the event and does not clear the field, so the field must not be used after the
    // reset below.
    SetImageListRef(secondList, field, &link, &owner);
    second.reset();
    ASSERT_EQ(owner.removed.size(), 1u);
    EXPECT_EQ(owner.removed[0], secondList);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(Handles, BlendsOnEveryPathAndResamplingsLeaveNoHandleBehind) {
    const std::unique_ptr<TBitmap> source = UniformBitmap(16, 16, 0x80800000u);
    TDib dest(40, 40);
    for (TBlendPath path : {TBlendPath::System, TBlendPath::NoEntry, TBlendPath::GdiPlus}) {
        if (path == TBlendPath::GdiPlus && !GdiPlusAvailable()) continue;
        TBlendPathScope scope(path);
        // One round of each kind first, so that what is made once (the
        // bitmaps' DCs, the shared paint canvas) is made.
        for (bool smooth : {false, true})
            cxAlphaBlend(dest.DC(), source->Canvas()->Handle(), TRect{0, 0, 30, 30}, TRect{0, 0, 16, 16}, 200, smooth);
        // Taken inside the scope and after the first rounds, so that neither the forced path nor
        // things made once count as a leak.
        const int live = LiveHandles();
        // A thousand rounds turn a loss of one handle per call into a difference of a thousand.
        // Smooth and plain blends alternate, so both are covered on each path.
        for (int i = 0; i < 1000; ++i)
            cxAlphaBlend(dest.DC(), source->Canvas()->Handle(), TRect{0, 0, 30, 30}, TRect{0, 0, 16, 16}, 200, i % 2 == 0);
        EXPECT_EQ(LiveHandles(), live) << PathName(path);
    }
    const std::unique_ptr<TBitmap> target = CreateSizedBitmap(9, 7, pf32bit);
    // One run with each kernel before counting, for the same reason as with the blends above.
    for (bool lanczos : {false, true}) ResampleBitmap(source.get(), target.get(), lanczos);
    const int live = LiveHandles();
    for (int i = 0; i < 1000; ++i) ResampleBitmap(source.get(), target.get(), i % 2 == 0);
    EXPECT_EQ(LiveHandles(), live);
}

}  // namespace
