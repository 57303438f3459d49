// The skin library's PNG image list: its placeholders in the system list,
// its size, drawing (faded when disabled), its stored form, and the
// program's recording glyphs it is filled with.
#include "imaging/PngFunctions.h"
#include "imaging/imaging_units.h"
#include "imaging/sppngimagelist.h"
#include "platform/rtl/streams.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests fill a TspPngImageList through its picture collection and check what the system list
// beside it then holds. Picture builds PNG bytes in memory, AddPicture loads them and appends them
// to the collection, and SystemImagePixel looks from the other side, at the bitmap the system list
// gives out. StartImaging runs once, before the first test of the suite. Every test makes its own
// list without an owner, so no pictures pass from one test to the next.
class SpPngImageListTest : public testing::Test {
protected:
    static void SetUpTestSuite() { StartImaging(); }
};

// A 2 x 1 RGBA picture of colour (r, g, b) at alphas a0 and a1.
std::string Picture(int r, int g, int b, int a0, int a1) {
    std::string row;
    for (int a : {a0, a1}) row += {char(r), char(g), char(b), char(a)};
    return MakePng(2, 1, 8, 6, {row});
}

void AddPicture(TspPngImageList& list, const std::string& png) {
    TspPngImage picture;
    LoadReader3(picture, png);
    // The local picture dies when this function returns, so the list item must hold a copy of its
    // own; the tests read it back long after.
    list.PngImages()->Add()->SetPngImage(&picture);
}

// The colour of pixel (x, y) of the list's image index as the system list
// holds it.
TColor SystemImagePixel(TspPngImageList& list, int index, int x, int y) {
    TBitmap image;
    // EXPECT rather than ASSERT, because ASSERT can return only from a void function. After a
    // failure the pixel is still read.
    EXPECT_TRUE(list.GetBitmap(index, &image));
    return image.Canvas()->Pixels(x, y);
}

TEST_F(SpPngImageListTest, EachPictureHasAPlaceholderInTheSystemList) {
    TspPngImageList list(nullptr);
    list.SetSize(2, 1);
    EXPECT_EQ(list.Count(), 0);
    AddPicture(list, Picture(200, 0, 0, 255, 255));
    AddPicture(list, Picture(0, 200, 0, 255, 255));
    EXPECT_EQ(list.Count(), 2);
    // Names count from zero, so the second picture is PngImage1.
    EXPECT_EQ(list.PngImages()->Items(1)->Name(), L"PngImage1");
    // The deletion goes through the collection alone; the system list has to follow without being
    // told.
    list.PngImages()->Delete(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.PngImages()->Count(), 1);
    list.PngImages()->Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(SpPngImageListTest, ANewSizeEmptiesTheListExceptWhileItIsRead) {
    TspPngImageList list(nullptr);
    list.SetSize(2, 1);
    AddPicture(list, Picture(200, 0, 0, 255, 255));
    list.SetPngWidth(2);
    list.SetPngHeight(1);
    EXPECT_EQ(list.PngImages()->Count(), 1) << "the same size keeps the pictures";
    list.SetPngWidth(24);
    EXPECT_EQ(list.PngImages()->Count(), 0);
    EXPECT_EQ(list.Width(), 24);
    // The width change dropped the first picture, so a new one is needed for the height change to
    // have something to drop.
    AddPicture(list, Picture(200, 0, 0, 255, 255));
    list.SetPngHeight(24);
    EXPECT_EQ(list.PngImages()->Count(), 0);
    EXPECT_EQ(list.PngHeight(), 24);
}

TEST_F(SpPngImageListTest, DisabledImagesAreDrawnAsAFadedCopy) {
    TspPngImageList list(nullptr);
    list.SetSize(2, 1);
    AddPicture(list, Picture(255, 0, 0, 255, 200));
    StringSink before;
    list.PngImages()->Items(0)->PngImage()->SaveToStream(before);
    TBitmap surface(2, 1, pf24bit);
    // The surface is painted white before every drawing, so no result blends over an earlier one.
    auto draw = [&](bool enabled, int x) {
        surface.Canvas()->Brush()->SetColor(clWhite);
        surface.Canvas()->FillRect(Rect(0, 0, 2, 1));
        list.Draw(surface.Canvas(), 0, 0, 0, enabled);
        return surface.Canvas()->Pixels(x, 0);
    };
    // Over white, out = (a x s + (255 - a) x 255 + 255) shr 8.
    EXPECT_EQ(draw(true, 0), MakeColor(255, 0, 0));
    // Alpha 200 over white: red is (200 x 255 + 55 x 255 + 255) shr 8 = 255, green and blue are (0
    // + 55 x 255 + 255) shr 8 = 55.
    EXPECT_EQ(draw(true, 1), MakeColor(255, 55, 55));
    // Faded alpha round(a x 128 / 256): 255 gives 128, 200 gives 100.
    EXPECT_EQ(draw(false, 0), MakeColor(255, 127, 127));
    // With alpha 100 green is (155 x 255 + 255) shr 8 = 155.
    EXPECT_EQ(draw(false, 1), MakeColor(255, 155, 155));
    StringSink after;
    list.PngImages()->Items(0)->PngImage()->SaveToStream(after);
    EXPECT_EQ(after.Bytes, before.Bytes) << "the stored picture is untouched";
}

TEST_F(SpPngImageListTest, DrawingAnImageWithoutPictureRaisesTheListIndexError) {
    TspPngImageList list(nullptr);
    list.SetSize(2, 1);
    AddPicture(list, Picture(255, 0, 0, 255, 255));
    // An image the system list holds beyond the pictures.
    TBitmap extra(2, 1, pf24bit);
    // Add on the list itself goes past the collection: the system list now counts two images, the
    // collection one picture.
    list.Add(&extra, nullptr);
    ASSERT_EQ(list.Count(), 2);
    TBitmap surface(2, 1, pf24bit);
    EXPECT_NO_THROW(list.Draw(surface.Canvas(), 0, 0, 0));
    // Index 1 is within the system list's count, yet it has no picture to draw.
    EXPECT_THROW(list.Draw(surface.Canvas(), 0, 0, 1), EListError);
}

TEST_F(SpPngImageListTest, AStoredListReadsBackWithItsPicturesAndSystemImages) {
    TspPngImageList source(nullptr);
    source.SetName(L"spPngImageList");
    source.SetSize(2, 1);
    AddPicture(source, Picture(200, 10, 0, 255, 0));
    AddPicture(source, Picture(0, 10, 200, 128, 255));
    // A name other than the default PngImage1, so that the name found after reading must come from
    // the stream.
    source.PngImages()->Items(1)->SetName(L"Second");
    // The system list's image 1 made different from a placeholder.
    TBitmap marked(2, 1, pf24bit);
    marked.Canvas()->Brush()->SetColor(MakeColor(0, 255, 0));
    marked.Canvas()->FillRect(Rect(0, 0, 2, 1));
    // This changes the system image and leaves the picture in the collection as it was. The green
    // pixel found in the copy at the end can therefore come only from the stored bitmap, not from
    // a placeholder made anew.
    source.Replace(1, &marked, nullptr);
    ASSERT_EQ(SystemImagePixel(source, 1, 0, 0), MakeColor(0, 255, 0));

    TMemoryStream stream;
    stream.WriteComponent(&source);
    // The length is given because the stored form is binary and may hold zero bytes, where a plain
    // C string would end.
    const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
    for (const char* name : {"PngImage.Data", "PngWidth", "PngHeight", "Bitmap"})
        EXPECT_NE(bytes.find(name), std::string::npos) << name;

    // Writing leaves the position at the end, where there is nothing to read.
    stream.SetPosition(0);
    TspPngImageList copy(nullptr);
    stream.ReadComponent(&copy);
    ASSERT_EQ(copy.PngImages()->Count(), 2);
    EXPECT_EQ(copy.Count(), 2) << "the stored images in place of the placeholders, not beside them";
    EXPECT_EQ(copy.PngWidth(), 2);
    EXPECT_EQ(copy.PngHeight(), 1);
    EXPECT_EQ(copy.PngImages()->Items(1)->Name(), L"Second");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ResolveReader3(*copy.PngImages()->Items(i)->PngImage()).bytes,
                  ResolveReader3(*source.PngImages()->Items(i)->PngImage()).bytes);
    EXPECT_EQ(SystemImagePixel(copy, 1, 0, 0), MakeColor(0, 255, 0));
}

TEST_F(SpPngImageListTest, TheRecordingGlyphsAreSoftEdgedPicturesOfTheProgram) {
    TspPngImageList list(nullptr);
    list.SetSize(24, 24);
    for (int i = 0; i < 6; ++i) {
        // The null module name means the running executable, so the glyphs must be linked into the
        // test program as resources.
        TResourceStream resource(GetModuleHandleW(nullptr), L"RECGLYPH" + std::to_wstring(i), MAKEINTRESOURCEW(10));
        TspPngImage glyph;
        glyph.LoadFromStream(&resource);
        ASSERT_EQ(glyph.Width(), 24) << "glyph " << i;
        ASSERT_EQ(glyph.Height(), 24) << "glyph " << i;
        ASSERT_EQ(glyph.TransparencyKind(), tkAlpha) << "glyph " << i;
        int clear = 0, opaque = 0, soft = 0;
        for (std::uint32_t y = 0; y < 24; ++y) {
            const std::uint8_t* alpha = glyph.AlphaRowAddress(y);
            // Guards the indexing below, which would otherwise go through a null pointer.
            ASSERT_NE(alpha, nullptr);
            for (int x = 0; x < 24; ++x) {
                // The three conditions exclude each other, so every pixel raises exactly one count
                // and together they reach 24 x 24 = 576.
                clear += alpha[x] == 0;
                opaque += alpha[x] == 255;
                soft += alpha[x] > 0 && alpha[x] < 255;
            }
        }
        EXPECT_GT(clear, 0) << "glyph " << i;
        EXPECT_GT(opaque, 0) << "glyph " << i;
        EXPECT_GT(soft, 0) << "glyph " << i << " has soft edges";
        list.PngImages()->Add()->SetPngImage(&glyph);
    }
    EXPECT_EQ(list.Count(), 6);
}

}  // namespace
