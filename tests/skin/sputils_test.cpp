// The skin utilities: description value codecs, glyph and caption layout,
// the dotted frame, TFBitmap, the layered-window test and the image behind
// a control.
#include "skin/sputils.h"

#include "platform/controls/systemfacts.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace skintest;

namespace {

// ---------------------------------------------------------------------------
// Value codecs
// ---------------------------------------------------------------------------

TEST(SkinValues, RectanglesAndPointsKeepOnlyDigits) {
    // Characters that are not digits are dropped before a field is converted, so the sign is lost
    // (-3 reads as 3) and digits on both sides of a letter join up (3c4 reads as 34).
    const struct {
        const wchar_t* text;
        TRect rect;
    } rects[] = {
        {L"1,2,3,4", {1, 2, 3, 4}},
        {L" 10 , 20 ,30 , 40 ", {10, 20, 30, 40}},
        {L"-3,4,5,6", {3, 4, 5, 6}},
        {L"1a,b2,3c4,5", {1, 2, 34, 5}},
        {L"1,2,3,4,5,6", {1, 2, 3, 4}},  // fields after the fourth are ignored
        {L"1,2,3,4,", {1, 2, 3, 4}},
    };
    for (const auto& c : rects)
        EXPECT_TRUE(SameRect(StrToRectValue(c.text), c.rect)) << testsupport::Narrow(c.text);

    // Points follow the same rule with two fields; a third one is ignored.
    const struct {
        const wchar_t* text;
        int x, y;
    } points[] = {{L"-3,4", 3, 4}, {L" 7 , 8 ", 7, 8}, {L"1,2,3", 1, 2}, {L"12,-0", 12, 0}};
    for (const auto& c : points) {
        const TPoint p = StrToPointValue(c.text);
        EXPECT_EQ(p.x, c.x) << testsupport::Narrow(c.text);
        EXPECT_EQ(p.y, c.y) << testsupport::Narrow(c.text);
    }
}

TEST(SkinValues, AnEmptyFieldRaisesTheConversionError) {
    // Each text leaves one of its first two fields without a digit, so even the point reader,
    // which needs only two, has to raise. A field such as "-" or "a" counts as empty once its
    // characters are dropped.
    for (const wchar_t* text : {L"5,", L"", L"-,-", L"--", L"a,b", L",5"}) {
        EXPECT_THROW(StrToPointValue(text), EConvertError) << testsupport::Narrow(text);
        EXPECT_THROW(StrToRectValue(text), EConvertError) << testsupport::Narrow(text);
    }
    // Three good fields are enough for a point but not for a rectangle, whose fourth field is then
    // empty.
    EXPECT_THROW(StrToRectValue(L"1,2,3"), EConvertError);
    // The message quotes the field after dropping, not the whole text, so the 5 does not appear in
    // it.
    EXPECT_EQ(testsupport::MessageOf<EConvertError>([] { StrToPointValue(L"5,"); }),
              L"'' is not a valid integer value");
}

TEST(SkinValues, IniRectanglesAndPointsRoundTripAndDefault) {
    auto ini = IniOf({L"[s]", L"r = 1 , 2 , 3 , 4", L"bad=5,"});
    EXPECT_TRUE(SameRect(ReadIniRect(ini.get(), L"s", L"r"), TRect{1, 2, 3, 4}));
    // A missing key gives zeros, while a key that is present but malformed raises, as "bad" does
    // below.
    EXPECT_TRUE(SameRect(ReadIniRect(ini.get(), L"s", L"missing"), TRect{0, 0, 0, 0}));
    const TPoint missing = ReadIniPoint(ini.get(), L"s", L"missing");
    EXPECT_EQ(missing.x, 0);
    EXPECT_EQ(missing.y, 0);
    EXPECT_THROW(ReadIniPoint(ini.get(), L"s", L"bad"), EConvertError);

    // Writing keeps the sign but reading drops it, so only values that are not negative survive
    // the round trip: -3 is stored as -3 and comes back as 3.
    WriteIniRect(ini.get(), L"s", L"w", TRect{-3, 4, 5, 6});
    EXPECT_EQ(ini->ReadString(L"s", L"w", L""), L"-3,4,5,6");
    EXPECT_TRUE(SameRect(ReadIniRect(ini.get(), L"s", L"w"), TRect{3, 4, 5, 6}));
    WriteIniPoint(ini.get(), L"s", L"p", TPoint{-1, 9});
    EXPECT_EQ(ini->ReadString(L"s", L"p", L""), L"-1,9");
}

TEST(SkinValues, BooleansAreTrueOnlyForOne) {
    // The value has to be exactly 1. Other numbers, even nonzero ones, and words read as false,
    // and so does a missing key.
    auto ini = IniOf({L"[s]", L"a=1", L"b=2", L"c=-1", L"d=yes", L"e=0"});
    const struct {
        const wchar_t* key;
        bool value;
    } cases[] = {{L"a", true}, {L"b", false}, {L"c", false}, {L"d", false}, {L"e", false}, {L"none", false}};
    for (const auto& c : cases) EXPECT_EQ(ReadIniBoolean(ini.get(), L"s", c.key), c.value) << testsupport::Narrow(c.key);
    WriteIniBoolean(ini.get(), L"s", L"w", true);
    EXPECT_EQ(ini->ReadString(L"s", L"w", L""), L"1");
    WriteIniBoolean(ini.get(), L"s", L"w", false);
    EXPECT_EQ(ini->ReadString(L"s", L"w", L""), L"0");
}

TEST(SkinValues, FontStylesAreNamesFoundAnywhere) {
    // The names are searched for as substrings, so they need no separator and may come in any
    // order. The search is case-sensitive, and "bold" without its prefix does not count.
    auto ini = IniOf({L"[s]", L"comma=fsbold,fsitalic", L"joined=fsboldfsitalic", L"caps=FSBOLD",
                      L"all=fsstrikeout fsunderline;fsitalic fsbold", L"other=bold"});
    const struct {
        const wchar_t* key;
        TFontStyles styles;
    } cases[] = {{L"comma", fsBold | fsItalic},
                 {L"joined", fsBold | fsItalic},
                 {L"caps", 0},
                 {L"all", fsBold | fsItalic | fsUnderline | fsStrikeOut},
                 {L"other", 0},
                 {L"missing", 0}};
    for (const auto& c : cases) EXPECT_EQ(ReadIniFontStyles(ini.get(), L"s", c.key), c.styles) << testsupport::Narrow(c.key);

    WriteIniFontStyles(ini.get(), L"s", L"w", fsStrikeOut | fsBold | fsUnderline);
    // The names are written in a fixed order with commas between them. The default "?" tells a
    // missing key from an empty value: after writing no styles the key exists and reads as empty.
    EXPECT_EQ(ini->ReadString(L"s", L"w", L"?"), L"fsbold,fsunderline,fsstrikeout");
    WriteIniFontStyles(ini.get(), L"s", L"w", 0);
    EXPECT_EQ(ini->ReadString(L"s", L"w", L"?"), L"");
}

TEST(SkinValues, AlignmentsReadUnknownAsRight) {
    // Matching is case-sensitive, so TACENTER counts as unknown. Unknown text reads as 1, the
    // value for right, but a missing key reads as 2, the value for centre.
    auto ini = IniOf({L"[s]", L"c=tacenter", L"l=taleftjustify", L"r=tarightjustify", L"u=middle", L"k=TACENTER"});
    const struct {
        const wchar_t* key;
        int value;
    } cases[] = {{L"c", 2}, {L"l", 0}, {L"r", 1}, {L"u", 1}, {L"k", 1}, {L"missing", 2}};
    for (const auto& c : cases) EXPECT_EQ(ReadIniAlignment(ini.get(), L"s", c.key), c.value) << testsupport::Narrow(c.key);
    // A value outside 0 to 2, here 7, is written as right, which matches how unknown text is read.
    for (const auto& [value, text] : std::vector<std::pair<int, std::wstring>>{
             {2, L"tacenter"}, {0, L"taleftjustify"}, {1, L"tarightjustify"}, {7, L"tarightjustify"}}) {
        WriteIniAlignment(ini.get(), L"s", L"w", value);
        EXPECT_EQ(ini->ReadString(L"s", L"w", L""), text);
    }
}

TEST(SkinValues, LineListsAddToTheListWithoutClearingIt) {
    // The two list forms use different keys. ReadIniLines takes "textlinecount" and "textline0"
    // onwards, all starting with the given name; ReadIniCountedList takes "itemscount" but plain
    // numbers for the entries, so two such lists in one section would share them.
    auto ini = IniOf({L"[s]", L"textlinecount=3", L"textline0=first", L"textline2=third", L"itemscount=2",
                      L"0=zero", L"1=one"});
    TStringList lines;
    lines.Add(L"kept");
    ReadIniLines(ini.get(), L"s", L"text", &lines);
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.Strings(0), L"kept");
    EXPECT_EQ(lines.Strings(1), L"first");
    // The count decides how many lines are added, so the gap at textline1 keeps its place and
    // "third" stays at its own index after the kept line.
    EXPECT_EQ(lines.Strings(2), L"");  // a missing line reads as empty
    EXPECT_EQ(lines.Strings(3), L"third");

    TStringList items;
    items.Add(L"kept");
    ReadIniCountedList(ini.get(), L"s", L"items", &items);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Strings(1), L"zero");
    EXPECT_EQ(items.Strings(2), L"one");

    // A missing count adds nothing.
    ReadIniLines(ini.get(), L"s", L"none", &items);
    EXPECT_EQ(items.Count(), 3);

    // Written lines read back.
    TStringList written;
    for (const wchar_t* s : {L"a", L"b c"}) written.Add(s);
    WriteIniLines(ini.get(), L"t", L"x", &written);
    EXPECT_EQ(ini->ReadInteger(L"t", L"xlinecount", -1), 2);
    TStringList back;
    ReadIniLines(ini.get(), L"t", L"x", &back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Strings(1), L"b c");
}

TEST(SkinValues, AHugeCountInADamagedDescriptionStaysBounded) {
    // The counts are far larger than the section, which holds three keys. Believing them would
    // mean billions of additions, so the readers have to stop at a bound; the test accepts at most
    // three entries.
    auto ini = IniOf({L"[s]", L"textlinecount=2000000000", L"textline0=only", L"itemscount=2147483647"});
    TStringList lines;
    ReadIniLines(ini.get(), L"s", L"text", &lines);
    EXPECT_LE(lines.Count(), 3);
    EXPECT_EQ(lines.Strings(0), L"only");
    TStringList items;
    ReadIniCountedList(ini.get(), L"s", L"items", &items);
    EXPECT_LE(items.Count(), 3);
}

// ---------------------------------------------------------------------------
// Layout and drawing
// ---------------------------------------------------------------------------

TEST(SkinLayout, GlyphAndCaptionPositions) {
    // The rectangle is 87 x 30. Margin -1 centres the pair: for a glyph on the left 16 + 6 + 40 =
    // 62, so the glyph starts at (87 - 62) / 2 = 12 and the text at 12 + 16 + 6 = 34. Margin 4
    // with the glyph on the right gives 87 - 4 - 16 = 67, then 67 - 6 - 40 = 21. Across the pair
    // each half is rounded down separately: 30 / 2 - 13 / 2 = 15 - 6 = 9. Nothing is clamped, so a
    // caption may start at -1.
    const struct {
        TspButtonLayout layout;
        int margin, spacing, glyphW, glyphH, textW, textH;
        TPoint glyph, text;
    } cases[] = {
        // Centred together.
        {blGlyphLeft, -1, 6, 16, 16, 40, 13, {12, 7}, {34, 9}},
        {blGlyphRight, -1, 6, 16, 16, 40, 13, {58, 7}, {12, 9}},
        {blGlyphTop, -1, 2, 16, 16, 40, 10, {35, 1}, {23, 19}},
        {blGlyphBottom, -1, 2, 16, 16, 40, 10, {35, 13}, {23, 1}},
        // From the glyph's side.
        {blGlyphLeft, 4, 6, 16, 16, 40, 13, {4, 7}, {26, 9}},
        {blGlyphRight, 4, 6, 16, 16, 40, 13, {67, 7}, {21, 9}},
        {blGlyphTop, 3, 2, 16, 16, 40, 10, {35, 3}, {23, 21}},
        {blGlyphBottom, 3, 2, 16, 16, 40, 10, {35, 11}, {23, -1}},
        // No glyph: no spacing, so the caption alone is centred exactly.
        {blGlyphLeft, -1, 6, 0, 0, 40, 13, {23, 15}, {23, 9}},
        {blGlyphTop, -1, 6, 0, 0, 40, 12, {43, 9}, {23, 9}},
    };
    for (const auto& c : cases) {
        TPoint glyph{}, text{};
        CalcGlyphTextLayout(c.layout, TRect{0, 0, 87, 30}, c.glyphW, c.glyphH, c.textW, c.textH, c.margin, c.spacing,
                            glyph, text);
        EXPECT_EQ(glyph.x, c.glyph.x) << c.layout << " margin " << c.margin;
        EXPECT_EQ(glyph.y, c.glyph.y) << c.layout << " margin " << c.margin;
        EXPECT_EQ(text.x, c.text.x) << c.layout << " margin " << c.margin;
        EXPECT_EQ(text.y, c.text.y) << c.layout << " margin " << c.margin;
    }
}

TEST(SkinLayout, RectangleHelpers) {
    EXPECT_TRUE(SameRect(EmptyRect(), TRect{0, 0, 0, 0}));
    // A rectangle is null as soon as one side is zero or negative: the first has no width, and the
    // second has its bottom above its top.
    EXPECT_TRUE(IsNullRect(TRect{0, 0, 0, 5}));
    EXPECT_TRUE(IsNullRect(TRect{5, 5, 6, 4}));
    EXPECT_FALSE(IsNullRect(TRect{5, 5, 6, 6}));
    // One zero coordinate is enough to make a point null, so a point on either axis counts as
    // null. Negative coordinates do not.
    EXPECT_TRUE(IsNullPoint(TPoint{0, 3}));
    EXPECT_TRUE(IsNullPoint(TPoint{3, 0}));
    EXPECT_FALSE(IsNullPoint(TPoint{-1, 3}));
    EXPECT_EQ(RectWidth(TRect{2, 3, 9, 4}), 7);
    EXPECT_EQ(RectHeight(TRect{2, 3, 9, 4}), 1);
}

// The pixels of a white bitmap of width x height after drawing: 1 where a
// pixel is no longer white.
std::vector<std::string> DrawnPixels(int width, int height, const std::function<void(TCanvas*)>& draw) {
    // The result is indexed as rows[y][x]. Drawing in white can't be told from no drawing, so
    // callers have to use another colour. The brush is still white when draw is called.
    TBitmap bitmap(width, height, pf24bit);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect{0, 0, width, height});
    canvas->Font()->SetColor(clBlack);
    draw(canvas);
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += canvas->Pixels(x, y) == clWhite ? '.' : '1';
        rows.push_back(row);
    }
    return rows;
}

TEST(SkinDrawing, DottedFrameAlternatesAroundThePerimeter) {
    // Going clockwise along the edge, drawn and blank pixels take turns, corners included: 4 x 3
    // has ten edge pixels and five of them are drawn. Which comes first depends on the size, so
    // the top-left corner is blank in 3 x 3 but drawn in 4 x 3. A single pixel stays blank.
    const struct {
        int w, h;
        std::vector<std::string> pixels;
    } cases[] = {
        {3, 3, {".1.", "1.1", ".1."}},
        {4, 3, {"1.1.", "...1", "1.1."}},
        {5, 4, {"1.1.1", ".....", "1...1", ".1.1."}},
        {1, 1, {"."}},
        {2, 1, {"1."}},
    };
    for (const auto& c : cases) {
        // A rectangle of w x h one pixel in from the bitmap's corner.
        auto pixels = DrawnPixels(c.w + 2, c.h + 2, [&](TCanvas* canvas) {
            DrawDottedFrame(canvas, TRect{1, 1, 1 + c.w, 1 + c.h});
        });
        // The one-pixel border is cut off before comparing; the top border row is then checked on
        // its own, to catch drawing outside the rectangle.
        std::vector<std::string> inner;
        for (int y = 1; y <= c.h; ++y) inner.push_back(pixels[y].substr(1, c.w));
        EXPECT_EQ(inner, c.pixels) << c.w << " x " << c.h;
        EXPECT_EQ(pixels[0], std::string(c.w + 2, '.'));
    }
}

TEST(SkinDrawing, CheckMarkAndRadioDot) {
    // The dot is a full 6 x 6 square with its top-left corner at the given point, so it covers x
    // from 2 to 7 and y from 3 to 8, with no rounded corners.
    auto dot = DrawnPixels(10, 10, [](TCanvas* canvas) { DrawRadioDot(canvas, 2, 3, clRed); });
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(dot[y][x] == '1', x >= 2 && x < 8 && y >= 3 && y < 9) << x << "," << y;

    auto mark = DrawnPixels(12, 12, [](TCanvas* canvas) { DrawCheckMark(canvas, 1, 1, clBlack); });
    // The three strokes start at (1, 6), (1, 5), (1, 4) and meet the lowest
    // point at (3, 8), (3, 7), (3, 6).
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 6}, {1, 5}, {1, 4}, {3, 8}, {3, 7}, {3, 6}, {6, 3}})
        EXPECT_EQ(mark[y][x], '1') << x << "," << y;
    // The first and last rows have to stay untouched, which bounds the mark's height.
    EXPECT_EQ(mark[0], std::string(12, '.'));
    EXPECT_EQ(mark[11], std::string(12, '.'));
}

TEST(SkinDrawing, GlyphOfAStripIsDrawnTransparently) {
    // A strip of three 4 x 4 glyphs on a magenta background (bottom-left,
    // the transparent colour), each with one dot of its own colour.
    const TColor dots[3] = {clRed, clLime, clBlue};
    TBitmap strip(12, 4, pf24bit);
    strip.Canvas()->Brush()->SetColor(clFuchsia);
    strip.Canvas()->FillRect(TRect{0, 0, 12, 4});
    // Each dot sits at (1, 1) inside its own glyph, which puts the three at x = 1, 5 and 9 of the
    // strip.
    for (int i = 0; i < 3; ++i) strip.Canvas()->SetPixels(4 * i + 1, 1, dots[i]);

    TBitmap target(8, 8, pf24bit);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect{0, 0, 8, 8});
    // Glyphs are counted from 1, so number 2 of 3 is the lime one. Drawn at (2, 2), its dot lands
    // on (3, 3). The points checked next are magenta glyph pixels, which must leave the target
    // white, and points outside the glyph.
    DrawGlyph(target.Canvas(), 2, 2, 2, 3, &strip);
    EXPECT_EQ(target.Canvas()->Pixels(3, 3), clLime);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {5, 5}, {0, 0}, {6, 6}})
        EXPECT_EQ(target.Canvas()->Pixels(x, y), clWhite) << x << "," << y;

    // An empty strip draws nothing.
    TBitmap empty;
    DrawGlyph(target.Canvas(), 0, 0, 1, 1, &empty);
    DrawGlyph(target.Canvas(), 0, 0, 1, 1, nullptr);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite);
}

TEST(SkinDrawing, SingleLineTextDrawsOnlyWithText) {
    auto none = DrawnPixels(60, 20, [](TCanvas* canvas) { DrawSingleLineText(canvas, L"", TRect{0, 0, 60, 20}); });
    EXPECT_EQ(none, std::vector<std::string>(20, std::string(60, '.')));
    auto some = DrawnPixels(60, 20, [](TCanvas* canvas) {
        // A clear brush leaves the background behind the letters unfilled, so only the strokes
        // count as drawn.
        canvas->Brush()->SetStyle(bsClear);
        DrawSingleLineText(canvas, L"WWW", TRect{0, 0, 60, 20});
    });
    // The exact pixels depend on the font, so the test asks only that some are drawn and that none
    // lie at x = 40 or beyond, the last 20 columns.
    int inked = 0, rightHalf = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (some[y][x] == '1') ++inked, rightHalf += x >= 40;
    EXPECT_GT(inked, 0);
    EXPECT_EQ(rightHalf, 0);  // left-aligned
}

// ---------------------------------------------------------------------------
// TFBitmap and the layered-window test
// ---------------------------------------------------------------------------

TEST(SkinFBitmap, RowsArePaddedAndPointToThePixels) {
    // These widths cover every remainder of division by 4, and so every amount of row padding.
    for (int width : {1, 2, 3, 4, 5, 8}) {
        auto source = MakeBitmap(width, 3, pf32bit, [](int x, int y) { return Argb(255, 10 * y, 0, x); });
        TFBitmap scan(source->Handle());
        EXPECT_EQ(scan.Width, width);
        EXPECT_EQ(scan.Height, 3);
        // A 24-bit row takes 3 * width bytes and is padded to a multiple of 4, which needs width %
        // 4 more bytes. Width 5 gives 15 + 1 = 16, and width 3 gives 9 + 3 = 12.
        EXPECT_EQ(scan.Gap, width % 4);
        EXPECT_EQ(scan.RowInc, 3 * width + width % 4);
        EXPECT_EQ(scan.Size, 3 * scan.RowInc);
        // A negative height means the rows run from the top down, which is why row y starts at
        // Bits + y * RowInc without flipping.
        EXPECT_EQ(scan.BmpHeader.biHeight, -3);
        EXPECT_EQ(scan.BmpHeader.biBitCount, 24);
        ASSERT_EQ(scan.Pixels.size(), 3u);
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(scan.Pixels[y], scan.Bits + y * scan.RowInc);
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(scan.Pixels[y][3 * x], x);           // blue
                EXPECT_EQ(scan.Pixels[y][3 * x + 2], 10 * y);  // red
            }
        }
        EXPECT_NE(scan.hDC.Get(), nullptr);
    }
    // A null bitmap handle gives an object with no width and no rows instead of an error.
    TFBitmap none(nullptr);
    EXPECT_EQ(none.Width, 0);
    EXPECT_TRUE(none.Pixels.empty());
}

TEST(SkinLayered, WindowsVersionsThatOfferLayeredWindows) {
    // The test is not a plain "5.0 or later": 5.0 to 5.2 count, 5.3 does not, and every tested
    // version from 6.0 up does.
    const struct {
        int major, minor;
        bool layered;
    } cases[] = {{4, 0, false}, {4, 10, false}, {4, 90, false}, {3, 51, false}, {5, 0, true}, {5, 1, true},
                 {5, 2, true},  {5, 3, false},  {6, 0, true},   {6, 1, true},   {10, 0, true}};
    for (const auto& c : cases) {
        // Created inside the loop, so each override ends with its round and the check after the
        // loop sees the system's own version.
        TSystemFactsScope facts;
        facts.SetWindowsVersion(c.major, c.minor);
        EXPECT_EQ(CanUseLayeredWindows(), c.layered) << c.major << "." << c.minor;
    }
    // Without the seam: the version the system reports (Wine's 6.1 or
    // whichever it is set to imitate).
    const TWindowsVersion version = WindowsVersion();
    EXPECT_EQ(CanUseLayeredWindows(), version.Major > 5 || (version.Major == 5 && version.Minor <= 2));
    std::printf("Windows version reported: %d.%d, layered windows: %s\n", version.Major, version.Minor,
                CanUseLayeredWindows() ? "yes" : "no");
}

// ---------------------------------------------------------------------------
// The image behind a control
// ---------------------------------------------------------------------------

// A parent that erases itself grey and paints a dark block at (0, 0) of its
// own painting; it records the paint-copy state it had and can raise.
class TestParent : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    bool raise = false;
    std::vector<std::string> calls;
    bool copyWhilePainting = false;

    // The erase message is answered here and not passed on, so the base class adds no erasing of
    // its own. Result 1 reports the background as erased.
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_ERASEBKGND) {
            calls.push_back("erase");
            HDC dc = reinterpret_cast<HDC>(message.WParam);
            RECT all{0, 0, 200, 200};
            HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(message);
    }

protected:
    void PaintWindow(HDC dc) override {
        calls.push_back("paint");
        // Noted before the exception can be thrown, so the test of a failing paint can still see
        // the state that was set during the call.
        copyWhilePainting = (ControlState() & csPaintCopy) != 0;
        if (raise) throw std::runtime_error("paint failed");
        RECT block{0, 0, 4, 4};
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 64));
        FillRect(dc, &block, brush);
        DeleteObject(brush);
    }
};

// A windowless control that paints its top-left pixel in its colour.
class Dot : public TGraphicControl {
public:
    // The parent may be null, which makes a control without a parent. Tests declare the parent
    // first, so its children are destroyed before it.
    Dot(TWinControl* parent, TRect bounds, TColor color) : TGraphicControl(nullptr), color_(color) {
        SetBoundsRect(bounds);
        SetParent(parent);
    }
    int paints = 0;
    bool copyWhilePainting = false;

protected:
    void Paint() override {
        ++paints;
        copyWhilePainting = (ControlState() & csPaintCopy) != 0;
        // (0, 0) is the control's own corner. Where the pixel ends up in the image shows whether
        // the origin was moved correctly for this control.
        Canvas()->SetPixels(0, 0, color_);
    }

private:
    TColor color_;
};

TEST(SkinParentImage, ParentAndWindowlessSiblingsBeforeTheControl) {
    TestParent parent(nullptr);
    parent.SetBounds(0, 0, 100, 60);
    // The order of creation is the order from back to front. This one lies behind the control and
    // overlaps it, so it has to be painted.
    Dot before(&parent, TRect{10, 10, 30, 30}, clRed);
    Dot apart(&parent, TRect{80, 40, 90, 50}, clBlue);  // does not overlap the control
    Dot control(&parent, TRect{5, 5, 45, 35}, clBlack);
    // It overlaps the control too but lies in front of it, so it is not part of the image behind.
    Dot after(&parent, TRect{12, 12, 30, 30}, clLime);

    TBitmap image(40, 30, pf24bit);
    PaintParentImage(&control, image.Canvas());
    // The parent erases before it paints, once each; in the other order the grey would cover the
    // block.
    EXPECT_EQ((std::vector<std::string>{"erase", "paint"}), parent.calls);
    EXPECT_TRUE(parent.copyWhilePainting);
    // The paint-copy state may last only as long as the call. If it stayed set, later ordinary
    // painting would still look like copying.
    EXPECT_EQ(parent.ControlState() & csPaintCopy, 0u);

    EXPECT_EQ(before.paints, 1);
    EXPECT_TRUE(before.copyWhilePainting);
    EXPECT_EQ(before.ControlState() & csPaintCopy, 0u);
    EXPECT_EQ(apart.paints, 0);
    EXPECT_EQ(after.paints, 0);
    EXPECT_EQ(control.paints, 0);

    // At the control's coordinates: the parent's block at its (0, 0) is
    // outside; the sibling's pixel at (10, 10) lands on (5, 5).
    TCanvas* canvas = image.Canvas();
    EXPECT_EQ(canvas->Pixels(5, 5), clRed);
    // This is (11, 11) in the parent. The sibling covers that point but paints only its corner
    // pixel, so the parent's grey shows through.
    EXPECT_EQ(canvas->Pixels(6, 6), TColor(RGB(128, 128, 128)));
    // This is (5, 5) in the parent, just past the dark block, which ends at 3 in both directions.
    EXPECT_EQ(canvas->Pixels(0, 0), TColor(RGB(128, 128, 128)));
    // The canvas's origin is left as it was.
    POINT origin{};
    GetViewportOrgEx(canvas->Handle(), &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
}

TEST(SkinParentImage, ThePaintCopyStateIsClearedWhenThePaintingRaises) {
    TestParent parent(nullptr);
    parent.SetBounds(0, 0, 100, 60);
    Dot control(&parent, TRect{5, 5, 45, 35}, clBlack);
    parent.raise = true;
    TBitmap image(40, 30, pf24bit);
    EXPECT_THROW(PaintParentImage(&control, image.Canvas()), std::runtime_error);
    // Shows that the exception came from inside the painting, after the state was set, so the next
    // check really tests the clean-up.
    EXPECT_TRUE(parent.copyWhilePainting);
    EXPECT_EQ(parent.ControlState() & csPaintCopy, 0u);

    // Without a parent or a control nothing happens.
    Dot orphan(nullptr, TRect{0, 0, 5, 5}, clBlack);
    PaintParentImage(&orphan, image.Canvas());
    PaintParentImage(nullptr, image.Canvas());
    EXPECT_EQ(orphan.paints, 0);
}

}  // namespace
