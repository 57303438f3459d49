// The PNG picture functions: the disabled-picture effects (fading, grey),
// the glyph layout of buttons, and PNG pictures made from bitmaps and icons.
#include "imaging/PngButtonFunctions.h"
#include "imaging/PngFunctions.h"
#include "imaging/PngSpeedButton.h"
#include "platform/graphics/systemfacts.h"
#include "platform/graphics/gdiholders.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a byte string one value at a time, so zeros inside it are kept, where a string literal
// turned into std::string would end at the first one. Values are meant to lie in 0 to 255.
std::string FnBytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// The source lives only for this call, so the picture has to hold everything it needs once the
// load returns.
void FnLoad(TPNGObject& png, const std::string& bytes) {
    MemorySource source(bytes);
    png.LoadFromStream(source);
}

// Gives -1 for each pixel when the picture has no alpha plane, which keeps a missing plane apart
// from a fully transparent row of zeros.
std::vector<int> AlphaRow(TPNGObject& png, int y) {
    std::vector<int> alpha;
    const std::uint8_t* row = png.AlphaRowAddress(static_cast<std::uint32_t>(y));
    for (int x = 0; x < png.Width(); ++x) alpha.push_back(row ? row[x] : -1);
    return alpha;
}

// Reads through ReadPixel, so an indexed picture yields its palette colours and rows can be
// compared across colour types.
std::vector<TColor> ColourRow(TPNGObject& png, int y) {
    std::vector<TColor> colours;
    for (int x = 0; x < png.Width(); ++x) colours.push_back(png.ReadPixel(x, y));
    return colours;
}

// --- Fading -----------------------------------------------------------------------

struct FadeCase {
    const char* name;
    std::string png;
    // Cast to a byte for the call. Existing alpha is scaled by (amount + 1) / 256, so 127 halves
    // it and 63 quarters it: 100 x 64 / 256 = 25.
    int amount;
    std::vector<int> alpha;  // of the one row after fading
};

// Each case is a one-row picture faded in place. In the last one the tRNS chunk names the colour
// (1, 2, 3) as three 16-bit samples; the two outer pixels match it and get alpha 0, while the
// middle one counts as opaque and is scaled from 255 to 128.
TEST(PngFunctions, FadeScalesAlphaByColourType) {
    // Three palette entries: red, green, blue.
    const std::string palette = FnBytes({255, 0, 0, 0, 255, 0, 0, 0, 255});
    const FadeCase cases[] = {
        // RGB gets an opaque alpha plane first: 255 x 128 / 256 = 127.5,
        // rounded to the even 128.
        {"rgb", MakePng(3, 1, 8, 2, {FnBytes({1, 2, 3, 4, 5, 6, 7, 8, 9})}), 127, {128, 128, 128}},
        // 5 x 128 / 256 = 2.5, rounded to the even 2.
        {"rgba", MakePng(5, 1, 8, 6, {FnBytes({9, 9, 9, 255, 9, 9, 9, 254, 9, 9, 9, 0, 9, 9, 9, 128, 9, 9, 9, 5})}), 127,
         {128, 127, 0, 64, 2}},
        {"rgba_amount_63", MakePng(2, 1, 8, 6, {FnBytes({9, 9, 9, 255, 9, 9, 9, 100})}), 63, {64, 25}},
        {"grey_alpha", MakePng(2, 1, 8, 4, {FnBytes({50, 255, 60, 2})}), 127, {128, 1}},
        // Grey and indexed pictures get Amount itself.
        {"grey", MakePng(2, 1, 8, 0, {FnBytes({10, 200})}), 127, {127, 127}},
        {"grey_keyed", MakePng(3, 1, 8, 0, {FnBytes({10, 200, 10})}, {{"tRNS", FnBytes({0, 200})}}), 127,
         {127, 0, 127}},
        {"indexed", MakePng(3, 1, 8, 3, {FnBytes({0, 1, 2})}, {{"PLTE", palette}}), 127, {127, 127, 127}},
        {"indexed_keyed", MakePng(3, 1, 8, 3, {FnBytes({0, 1, 2})}, {{"PLTE", palette}, {"tRNS", FnBytes({255, 0})}}),
         127, {127, 0, 127}},
        // Partial transparency: each entry's own alpha, scaled.
        {"indexed_partial",
         MakePng(4, 1, 8, 3, {FnBytes({0, 1, 2, 1})}, {{"PLTE", palette}, {"tRNS", FnBytes({255, 128, 0})}}), 127,
         {128, 64, 0, 64}},
        {"rgb_keyed", MakePng(3, 1, 8, 2, {FnBytes({1, 2, 3, 4, 5, 6, 1, 2, 3})}, {{"tRNS", FnBytes({0, 1, 0, 2, 0, 3})}}),
         127, {0, 128, 0}},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPNGObject png;
        FnLoad(png, c.png);
        // Must be read before the fade, which changes this same object.
        std::vector<TColor> before = ColourRow(png, 0);
        FadePngImage(&png, static_cast<std::uint8_t>(c.amount));
        // Holds when the result has colour type 4 or 6, the two PNG types with an alpha channel.
        // Type 4 is compared with itself; another type is compared with 6.
        EXPECT_EQ(png.HeaderChunk().ColorType == 4 ? 4 : 6, png.HeaderChunk().ColorType);
        EXPECT_EQ(AlphaRow(png, 0), c.alpha);
        // For indexed pictures this also shows that the palette colours were carried over into the
        // new pixel format.
        EXPECT_EQ(ColourRow(png, 0), before) << "colours stay";
        EXPECT_EQ(png.ChunkList.FindChunk<TChunktRNS>(), nullptr) << "the key lives in the alpha plane now";
    }
}

// A picture that was never loaded has no header to work on; both effects must return without
// raising and without creating one.
TEST(PngFunctions, FadeLeavesAnEmptyPictureAlone) {
    TPNGObject png;
    FadePngImage(&png, 127);
    GrayPngImage(&png, 255);
    EXPECT_TRUE(png.Empty());
}

// --- Grey ---------------------------------------------------------------------------

TEST(PngFunctions, GrayMovesColoursTowardGreyAndKeepsAlpha) {
    // grey(200, 100, 40) = 60 + 59 + 4.4 = 123; grey(10, 20, 250) = 42.
    // Amount 127: 200 x 128 / 256 = 100 plus 123 x 128 / 256 = 61.5, rounded
    // to the even 62.
    struct Case {
        const char* name;
        int colourType;
        // The colour keeps the weight (255 - amount) / 256 and the grey gets (amount + 1) / 256,
        // each product rounded before they are added.
        int amount;
        // Amount 0 is not quite neutral: 200 x 255 / 256 = 199.2 gives 199, and the grey's share,
        // 123 / 256, rounds to 0. So 200 becomes 199 and 250 becomes 249, while 100 and 40 round
        // back to themselves.
        std::vector<TColor> expected;
    } cases[] = {
        {"rgb_full", 2, 255, {MakeColor(123, 123, 123), MakeColor(42, 42, 42)}},
        {"rgba_full", 6, 255, {MakeColor(123, 123, 123), MakeColor(42, 42, 42)}},
        {"rgb_half", 2, 127, {MakeColor(162, 112, 82), MakeColor(26, 31, 146)}},
        {"rgb_none", 2, 0, {MakeColor(199, 100, 40), MakeColor(10, 20, 249)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The RGBA row carries alpha 77 and 200, neither 0 nor 255, so an effect that reset or
        // scaled the alpha would be noticed.
        std::string row = c.colourType == 6 ? FnBytes({200, 100, 40, 77, 10, 20, 250, 200})
                                            : FnBytes({200, 100, 40, 10, 20, 250});
        TPNGObject png;
        FnLoad(png, MakePng(2, 1, 8, static_cast<std::uint8_t>(c.colourType), {row}));
        // Taken before the effect. For the RGB cases it is a row of -1, so the later comparison
        // also proves that no alpha plane was added.
        std::vector<int> alpha = AlphaRow(png, 0);
        GrayPngImage(&png, static_cast<std::uint8_t>(c.amount));
        EXPECT_EQ(ColourRow(png, 0), c.expected);
        EXPECT_EQ(AlphaRow(png, 0), alpha);
    }
}

TEST(PngFunctions, GrayChangesAnIndexedPalettesOnlyAndLeavesGreyPicturesAlone) {
    TPNGObject indexed;
    // The pixels use entry 1, then 0, then 1, so the greys come out as 42, 123, 42. An order
    // different from the palette's tells a changed palette from changed indices.
    FnLoad(indexed, MakePng(3, 1, 8, 3, {FnBytes({1, 0, 1})}, {{"PLTE", FnBytes({200, 100, 40, 10, 20, 250})}}));
    GrayPngImage(&indexed, 255);
    EXPECT_EQ(ColourRow(indexed, 0), (std::vector<TColor>{MakeColor(42, 42, 42), MakeColor(123, 123, 123),
                                                           MakeColor(42, 42, 42)}));
    // The stored indices must be as loaded; the grey comes from the palette entries alone.
    EXPECT_EQ(indexed.PaletteIndexAt(0, 0), 1u);
    EXPECT_EQ(indexed.PaletteIndexAt(1, 0), 0u);

    for (int colourType : {0, 4}) {
        SCOPED_TRACE(colourType);
        std::string row = colourType == 4 ? FnBytes({30, 255, 220, 9}) : FnBytes({30, 220});
        TPNGObject grey;
        FnLoad(grey, MakePng(2, 1, 8, static_cast<std::uint8_t>(colourType), {row}));
        // Comparing saved files covers the chunks and the alpha as well as the colours. Amount 255
        // is the strongest setting, so a change would be at its largest.
        std::string before = SaveReader1(grey);
        GrayPngImage(&grey, 255);
        EXPECT_EQ(SaveReader1(grey), before);
    }
}

TEST(PngFunctions, DrawingWithOptionsDrawsAFadedCopy) {
    TPNGObject png;
    FnLoad(png, MakePng(2, 1, 8, 6, {FnBytes({255, 0, 0, 255, 0, 0, 255, 255})}));
    // Saved up front, to show at the end that the effects were applied to a copy.
    const std::string before = SaveReader1(png);
    TBitmap surface(2, 1, pf32bit);
    // Repaints the background before each drawing, since blended results depend on it and the
    // surface is shared. It returns only pixel (0, 0); a 32-bit row stores blue, green, red, hence
    // the reversed indices.
    auto draw = [&](TPngOptions options) {
        surface.Canvas()->Brush()->SetColor(MakeColor(40, 80, 160));
        surface.Canvas()->FillRect(Rect(0, 0, 2, 1));
        DrawPngWithOptions(&png, surface.Canvas(), Rect(0, 0, 2, 1), options);
        const auto* p = static_cast<const std::uint8_t*>(surface.ScanLine(0));
        return MakeColor(p[2], p[1], p[0]);
    };
    // Alpha 128 over (40, 80, 160): (128 x s + 127 x d + 255) >> 8.
    EXPECT_EQ(draw(0), MakeColor(255, 0, 0));
    // Red: (128 x 255 + 127 x 40 + 255) >> 8 = 37975 >> 8 = 148. Green and blue have no source
    // share and keep about half of the background, 40 and 80.
    EXPECT_EQ(draw(pngBlendOnDisabled), MakeColor(148, 40, 80));
    // grey(255, 0, 0) = 76.5, rounded to the even 76.
    EXPECT_EQ(draw(pngGrayscaleOnDisabled), MakeColor(76, 76, 76));
    // Both effects together blend the grey 76 at alpha 128. Red: (128 x 76 + 127 x 40 + 255) >> 8
    // = 15063 >> 8 = 58.
    EXPECT_EQ(draw(pngBlendOnDisabled | pngGrayscaleOnDisabled), MakeColor(58, 78, 118));
    EXPECT_EQ(SaveReader1(png), before) << "the picture itself is untouched";
}

// --- Glyph layout -------------------------------------------------------------------

class GlyphLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary bitmap lives until the end of this statement, so its handle is valid
        // during the call. The layout tests depend on the glyph's size of 16 x 16, not on its
        // colours.
        glyph.AssignFromBitmapHandle(TBitmap(16, 16, pf24bit).Handle(), false, 0);
        // A caption 3 pixels wide: the first narrow text that measures so
        // in one of a few fonts and sizes.
        for (const wchar_t* face : {L"Tahoma", L"Arial", L"MS Sans Serif", L"Courier New"})
            for (int size = 6; size <= 12 && caption.empty(); ++size) {
                // Once a caption is found, the size loop's condition fails for the remaining faces
                // too, so the matching font stays selected on the surface. The tests measure with
                // that same canvas and rely on it.
                surface.Canvas()->Font()->SetName(face);
                surface.Canvas()->Font()->SetSize(size);
                for (const wchar_t* text : {L"i", L"l", L"I", L"!", L".", L"'", L"|", L"j"}) {
                    // DT_CALCRECT writes the measured size back into the rectangle, so each text
                    // starts with a fresh one, 25 wide like the button.
                    TRect r{0, 0, 25, 0};
                    std::wstring copy = text;
                    surface.Canvas()->TextRect(r, copy, DT_CALCRECT);
                    // The expected positions are worked out for exactly this width.
                    if (r.right == 3) {
                        caption = text;
                        break;
                    }
                }
            }
        // A fatal failure in SetUp keeps the test body from running, so no layout is judged with
        // the wrong caption.
        ASSERT_FALSE(caption.empty()) << "no 3-pixel caption in this font";
    }

    TBitmap surface{40, 40, pf32bit};
    TPNGObject glyph;
    std::wstring caption;
};

// With margin -1 the group is centred: glyph 16, spacing 4 and caption 3 make 23 of 25 pixels, so
// the left edge is (25 - 23) / 2 = 1 and the caption starts at 1 + 16 + 4 = 21. With the glyph on
// the right the caption is at 1 and the glyph at 1 + 3 + 4 = 8. Vertically the glyph sits at (28 -
// 16) / 2 = 6.
TEST_F(GlyphLayout, PlacesGlyphAndCaptionByLayoutMarginAndSpacing) {
    struct Case {
        const char* name;
        bool withGlyph;
        bool withCaption;
        TButtonLayout layout;
        // DT_RIGHT swaps the two sides: a left glyph is placed as a right one and the reverse.
        UINT flags;
        // In either field -1 asks for the value to be computed from the free space. A given margin
        // is measured from the glyph's side: at the bottom, 28 - 3 - 16 = 9.
        int margin, spacing;
        // Pressed moves glyph and caption one pixel right and one down.
        bool down;
        // Without a caption 9 pixels are free across. The left layout rounds the half down to 4,
        // the top layout rounds it up to 5.
        TPoint glyphAt;
        int textX;  // -1: not checked
    } cases[] = {
        {"left", true, true, blGlyphLeft, 0, -1, 4, false, {1, 6}, 21},
        {"left_pressed", true, true, blGlyphLeft, 0, -1, 4, true, {2, 7}, 22},
        {"no_caption", true, false, blGlyphLeft, 0, -1, 4, false, {4, 6}, -1},
        {"no_caption_pressed", true, false, blGlyphLeft, 0, -1, 4, true, {5, 7}, -1},
        {"no_glyph", false, true, blGlyphLeft, 0, -1, 4, false, {11, 14}, 11},
        {"right", true, true, blGlyphRight, 0, -1, 4, false, {8, 6}, 1},
        {"left_right_to_left", true, true, blGlyphLeft, DT_RIGHT, -1, 4, false, {8, 6}, 1},
        {"right_right_to_left", true, true, blGlyphRight, DT_RIGHT, -1, 4, false, {1, 6}, 21},
        // Margin given, spacing -1: (25 - (2 + 16) - 3) div 2 = 2.
        {"margin_given", true, true, blGlyphLeft, 0, 2, -1, false, {2, 6}, 20},
        // Both -1: (25 - 19) div 3 = 2 each.
        {"both_centred", true, true, blGlyphLeft, 0, -1, -1, false, {2, 6}, 20},
        {"top", true, false, blGlyphTop, 0, -1, 4, false, {5, 6}, -1},
        {"bottom_margin", true, false, blGlyphBottom, 0, 3, 4, false, {5, 9}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -99, so a position left unwritten by the call cannot pass by chance.
        TPoint textPos{-99, -99}, glyphPos{-99, -99};
        // Spacing comes before margin in this call, the reverse of their order in Case.
        LayoutPngGlyph(surface.Canvas(), c.withGlyph ? &glyph : nullptr, Rect(0, 0, 25, 28), c.flags, textPos, glyphPos,
                       c.spacing, c.margin, c.layout, c.withCaption ? caption : L"", c.down, false);
        EXPECT_EQ(glyphPos.x, c.glyphAt.x);
        EXPECT_EQ(glyphPos.y, c.glyphAt.y);
        if (c.textX >= 0) {
            EXPECT_EQ(textPos.x, c.textX);
        }
    }
}

TEST_F(GlyphLayout, PressedAndTheClientRectangleMoveBothPositions) {
    TPoint text0{}, glyph0{}, text1{}, glyph1{};
    LayoutPngGlyph(surface.Canvas(), &glyph, Rect(0, 0, 25, 28), 0, text0, glyph0, 4, -1, blGlyphLeft, caption, false,
                   false);
    // The rectangle is shifted by (10, 20), and the last argument, false elsewhere, is true while
    // down stays false. It adds one pixel each way, which gives the offsets 11 and 21 below.
    LayoutPngGlyph(surface.Canvas(), &glyph, Rect(10, 20, 35, 48), 0, text1, glyph1, 4, -1, blGlyphLeft, caption,
                   false, true);
    EXPECT_EQ(glyph1.x, glyph0.x + 11);
    EXPECT_EQ(glyph1.y, glyph0.y + 21);
    EXPECT_EQ(text1.x, text0.x + 11);
    EXPECT_EQ(text1.y, text0.y + 21);
}

// --- The speed button's picture -----------------------------------------------------

TEST(PngFunctions, SetPngImageDropsGammaOfRgbAndIndexedPictures) {
    // The gAMA chunk holds a big-endian 32-bit number, the gamma times 100000, so this is 0.45455.
    const std::string gamma = FnBytes({0, 0, 0xB1, 0x8F});  // 45455
    struct Case {
        int colourType;
        std::string row;
        bool keepsGamma;
    } cases[] = {
        {0, FnBytes({7, 9}), true},
        {2, FnBytes({1, 2, 3, 4, 5, 6}), false},
        {3, FnBytes({0, 0}), false},
        {4, FnBytes({7, 255, 9, 1}), true},
        {6, FnBytes({1, 2, 3, 4, 5, 6, 7, 8}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourType);
        // The PNG standard puts gAMA ahead of PLTE, so the palette is appended after it.
        std::vector<RawChunk> chunks{{"gAMA", gamma}};
        // One entry is enough because the indexed row uses only index 0.
        if (c.colourType == 3) chunks.push_back({"PLTE", FnBytes({1, 2, 3})});
        TPNGObject png;
        FnLoad(png, MakePng(2, 1, 8, static_cast<std::uint8_t>(c.colourType), {c.row}, chunks));
        // Guards the check after SetPngImage: had the load dropped the chunk, the cases that
        // expect it gone would pass without testing anything.
        ASSERT_NE(png.ChunkList.FindChunk<TChunkgAMA>(), nullptr);
        TPngSpeedButton button(nullptr);
        button.SetPngImage(&png);
        // The button's picture is examined separately from the given one, because the chunk may be
        // removed only from the button's.
        EXPECT_EQ(button.PngImage()->ChunkList.FindChunk<TChunkgAMA>() != nullptr, c.keepsGamma);
        EXPECT_EQ(ColourRow(*button.PngImage(), 0), ColourRow(png, 0)) << "decoded pixels stay";
        EXPECT_NE(png.ChunkList.FindChunk<TChunkgAMA>(), nullptr) << "the given picture keeps its own";
    }
}

// --- Pictures from bitmaps and icons ------------------------------------------------

// A 24-bit bitmap of the colours, rows from the top.
std::unique_ptr<TBitmap> FnBitmap(const std::vector<std::vector<TColor>>& rows,
                                  TPixelFormat format = pf24bit) {
    // The first row sets the width, so there must be at least one row and the others should be as
    // long. Colours go straight to GDI's SetPixel, so they must be plain RGB values; a system
    // colour has to be resolved first.
    auto bitmap = std::make_unique<TBitmap>(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), format);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            SetPixel(bitmap->Canvas()->Handle(), static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return bitmap;
}

// Written as 0xRRGGBB, these three colours are 0A141E, C80000 and 0096FA, the values the icon
// pixels below use.
constexpr TColor kFnKey = MakeColor(10, 20, 30);
constexpr TColor kFnA = MakeColor(200, 0, 0);
constexpr TColor kFnB = MakeColor(0, 150, 250);

TEST(PngFunctions, PngFromGraphicOfBitmaps) {
    // The key colour is at the bottom left and also in the top row, away from the top-left corner,
    // so taking the key from the wrong corner would give a different alpha.
    auto bitmap = FnBitmap({{kFnA, kFnKey, kFnB}, {kFnKey, kFnB, kFnA}});

    // Plain: the colours, no alpha plane.
    std::unique_ptr<TPNGObject> plain = PngFromGraphic(bitmap.get());
    EXPECT_EQ(plain->HeaderChunk().ColorType, 2);
    EXPECT_EQ(ColourRow(*plain, 0), (std::vector<TColor>{kFnA, kFnKey, kFnB}));
    EXPECT_EQ(ColourRow(*plain, 1), (std::vector<TColor>{kFnKey, kFnB, kFnA}));

    // Transparent: the bottom-left colour is the key.
    bitmap->SetTransparent(true);
    std::unique_ptr<TPNGObject> keyed = PngFromGraphic(bitmap.get());
    EXPECT_EQ(keyed->HeaderChunk().ColorType, 6);
    EXPECT_EQ(AlphaRow(*keyed, 0), (std::vector<int>{255, 0, 255}));
    EXPECT_EQ(AlphaRow(*keyed, 1), (std::vector<int>{0, 255, 255}));
    // Keyed pixels become transparent but keep their colour.
    EXPECT_EQ(ColourRow(*keyed, 0), (std::vector<TColor>{kFnA, kFnKey, kFnB}));

    // A fixed transparent colour instead.
    bitmap->SetTransparentColor(kFnA);
    // Setting a colour must also switch the mode to fixed; otherwise the bottom-left pixel would
    // go on deciding.
    ASSERT_EQ(bitmap->TransparentMode(), tmFixed);
    std::unique_ptr<TPNGObject> fixed = PngFromGraphic(bitmap.get());
    EXPECT_EQ(AlphaRow(*fixed, 0), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(AlphaRow(*fixed, 1), (std::vector<int>{255, 255, 0}));

    // A PNG picture is copied.
    std::unique_ptr<TPNGObject> copy = PngFromGraphic(keyed.get());
    // Compared as saved files, so the copy has to agree in its chunks too, not just in its pixels.
    EXPECT_EQ(SaveReader1(*copy), SaveReader1(*keyed));
}

// An icon of 2 x 2 pixels from a 32-bit colour image (rows from the top,
// 0xAARRGGBB) and a mask (true: white).
TIcon* FnIcon(TIcon& icon, const std::vector<std::uint32_t>& pixels, const std::vector<bool>& white) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    // A negative height makes the rows run from the top, so the pixels can be copied in the order
    // given.
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Copies as many values as the caller passes into memory for four pixels, so pixels must hold
    // no more than four.
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    std::uint8_t maskBits[4] = {};  // two rows of one word
    // Mask rows are padded to 16 bits, so row r starts at byte 2 x r, and the leftmost pixel is
    // the highest bit. White at pixels 1 and 3 sets bytes 0 and 2 to 0x40.
    for (int i = 0; i < 4; ++i)
        if (white[i]) maskBits[2 * (i / 2)] |= static_cast<std::uint8_t>(0x80 >> (i % 2));
    TBitmapHandle mask(CreateBitmap(2, 2, 1, 1, maskBits));
    // CreateIconIndirect copies both bitmaps, so the icon does not depend on these handles after
    // the call.
    ICONINFO iconInfo{TRUE, 0, 0, mask.Get(), colour.Get()};
    icon.SetHandle(CreateIconIndirect(&iconInfo));
    return &icon;
}

TEST(PngFunctions, PngFromGraphicOfIcons) {
    // Without alpha bytes: the mask decides.
    TIcon masked;
    // The top byte of each pixel is zero, so there is no alpha to use. White mask pixels, here the
    // right column, become transparent.
    FnIcon(masked, {0x00C80000, 0x000096FA, 0x000A141E, 0x00C80000}, {false, true, false, true});
    std::unique_ptr<TPNGObject> fromMask = PngFromGraphic(&masked);
    EXPECT_EQ(AlphaRow(*fromMask, 0), (std::vector<int>{255, 0}));
    EXPECT_EQ(AlphaRow(*fromMask, 1), (std::vector<int>{255, 0}));
    EXPECT_EQ(fromMask->ReadPixel(0, 0), kFnA);
    EXPECT_EQ(fromMask->ReadPixel(0, 1), kFnKey);

    // With alpha bytes: they are the alpha (on Windows XP or later).
    TIcon alpha;
    // The mask is all black, which alone would mean opaque throughout, so the values 128, 0 and 64
    // can only come from the alpha bytes.
    FnIcon(alpha, {0xFFC80000, 0x800096FA, 0x000A141E, 0x40C80000}, {false, false, false, false});
    std::unique_ptr<TPNGObject> fromAlpha = PngFromGraphic(&alpha);
    EXPECT_EQ(AlphaRow(*fromAlpha, 0), (std::vector<int>{255, 128}));
    EXPECT_EQ(AlphaRow(*fromAlpha, 1), (std::vector<int>{0, 64}));

    TSystemFactsScope older;
    // Version 5.0 is Windows 2000, before icons had an alpha channel, so the same icon must now be
    // read by its mask alone.
    older.SetWindowsVersion(5, 0);
    std::unique_ptr<TPNGObject> before = PngFromGraphic(&alpha);
    EXPECT_EQ(before->HeaderChunk().ColorType, 2) << "the mask is all black: no alpha at all";
    // Back at 5.1, Windows XP, the alpha returns, which shows that the version is consulted again
    // for each conversion.
    older.SetWindowsVersion(5, 1);
    EXPECT_EQ(AlphaRow(*PngFromGraphic(&alpha), 1), (std::vector<int>{0, 64}));
}

TEST(PngFunctions, PngFromBitmapAndMaskTakesTheMasksRedComponent) {
    auto image = FnBitmap({{kFnA, kFnB}, {kFnKey, kFnA}});
    // Green and blue differ from red on purpose: (0, 9, 9) must give 0 and (30, 255, 255) must
    // give 30, which an average of the components would not.
    auto mask = FnBitmap({{MakeColor(0, 9, 9), MakeColor(100, 0, 0)}, {MakeColor(255, 0, 0), MakeColor(30, 255, 255)}});
    std::unique_ptr<TPNGObject> png = PngFromBitmapAndMask(image.get(), mask.get(), false);
    EXPECT_EQ(png->HeaderChunk().ColorType, 6);
    EXPECT_EQ(AlphaRow(*png, 0), (std::vector<int>{0, 100}));
    EXPECT_EQ(AlphaRow(*png, 1), (std::vector<int>{255, 30}));
    EXPECT_EQ(ColourRow(*png, 1), (std::vector<TColor>{kFnKey, kFnA}));
    // Inverting takes each value from 255: 100 becomes 155 and 30 becomes 225.
    std::unique_ptr<TPNGObject> inverted = PngFromBitmapAndMask(image.get(), mask.get(), true);
    EXPECT_EQ(AlphaRow(*inverted, 0), (std::vector<int>{255, 155}));
    EXPECT_EQ(AlphaRow(*inverted, 1), (std::vector<int>{0, 225}));
    // A null mask is allowed and makes the picture opaque.
    std::unique_ptr<TPNGObject> unmasked = PngFromBitmapAndMask(image.get(), nullptr, false);
    EXPECT_EQ(AlphaRow(*unmasked, 1), (std::vector<int>{255, 255}));

    // A bitmap of fewer bits per pixel is converted first.
    auto mono = FnBitmap({{clBlack, clWhite}}, pf1bit);
    // The image is one row high and the mask two, so only the mask's first row, 0 and 100, takes
    // part.
    std::unique_ptr<TPNGObject> fromMono = PngFromBitmapAndMask(mono.get(), mask.get(), false);
    EXPECT_EQ(fromMono->HeaderChunk().ColorType, 6);
    EXPECT_EQ(ColourRow(*fromMono, 0), (std::vector<TColor>{clBlack, clWhite}));
    EXPECT_EQ(AlphaRow(*fromMono, 0), (std::vector<int>{0, 100}));
}

TEST(PngFunctions, PngFromBitmapKeyColourComparesTheColourAsGiven) {
    auto image = FnBitmap({{kFnA, kFnKey}, {kFnKey, kFnB}});
    std::unique_ptr<TPNGObject> png = PngFromBitmapKeyColour(image.get(), kFnKey);
    EXPECT_EQ(AlphaRow(*png, 0), (std::vector<int>{255, 0}));
    EXPECT_EQ(AlphaRow(*png, 1), (std::vector<int>{0, 255}));
    // A system colour is not resolved, so it matches no pixel, even one of
    // its present colour.
    auto face = FnBitmap({{ColorToRGB(clBtnFace), kFnA}});
    // The bitmap holds the resolved button-face colour while the key is the unresolved constant,
    // so the two values differ and both pixels stay opaque.
    std::unique_ptr<TPNGObject> system = PngFromBitmapKeyColour(face.get(), clBtnFace);
    EXPECT_EQ(AlphaRow(*system, 0), (std::vector<int>{255, 255}));
}

}  // namespace
