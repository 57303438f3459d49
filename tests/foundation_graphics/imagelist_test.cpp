// The image list that keeps its pictures beside the system list: adding
// (strips, refused pictures, masks), deleting, resizing, drawing, reading
// pictures back, the stored form and the handles it holds.
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxImageList.h"
#include "ui/foundation/core/dxCore.h"
#include "tests/support/handlescheck.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace imagelist_test {

// A 32-bit picture of one premultiplied colour.
std::unique_ptr<TcxBitmap32> Picture(int width, int height, std::uint32_t pixel) {
    // Both helpers hand the caller a heap picture that outlives the call. The colour must already
    // be premultiplied, because it is stored as given and not multiplied by its alpha here.
    auto bitmap = std::make_unique<TcxBitmap32>(width, height);
    bitmap->SetPixels(TdxPixels(std::size_t(width) * height, pixel));
    return bitmap;
}

// A 16 x 16 picture whose pixels all differ (alpha 255).
std::unique_ptr<TcxBitmap32> Pattern(std::uint32_t seed) {
    TdxPixels pixels(256);
    // The factor 0x030507 is odd, so 256 consecutive values of i give 256 different 24-bit colours
    // even after the sum wraps at 0xFFFFFF. With seed 1 the first pixels are 0xFF010101 and
    // 0xFF040608. A copy that shifts or swaps pixels therefore cannot compare equal.
    for (std::uint32_t i = 0; i < 256; ++i) pixels[i] = 0xFF000000 | ((seed * 0x10101 + i * 0x030507) & 0xFFFFFF);
    auto bitmap = std::make_unique<TcxBitmap32>(16, 16);
    bitmap->SetPixels(pixels);
    return bitmap;
}

// Rows come back top first, while SetPixels takes the bottom row first: the flatten test sets
// pixels[0] and finds it at (0, 15). Compare the result with another PixelsOf, not with the array
// that was given to SetPixels.
TdxPixels PixelsOf(TBitmap* bitmap) {
    TdxPixels pixels;
    EXPECT_TRUE(ReadBitmapPixels(bitmap, pixels, true));
    return pixels;
}

// The coordinates count from the top-left, and alpha is dropped so that the result compares
// directly with 0xRRGGBB. In a picture 16 wide, (5, 5) is entry 5 * 16 + 5 = 85. Nothing checks
// the range, so x and y must lie inside the bitmap.
std::uint32_t PixelAt(TBitmap* bitmap, int x, int y) {
    return PixelsOf(bitmap)[std::size_t(y) * bitmap->GetWidth() + x] & 0xFFFFFF;
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

TEST(TcxImageListEditing, AddKeepsTheCollectionInStepWithTheSystemList) {
    struct TCase {
        const char* name;
        int width, height;
        // The result is the index of the first cell added, or -1 when the picture is refused;
        // count is what both the system list and the collection must then hold.
        int result, count;
    };
    // Only whole cells count: 48 / 16 gives 3, 20 / 16 gives 1 with the last 4 columns left out,
    // and 8 / 16 gives 0, which is a refusal.
    const TCase cases[] = {
        {"strip of three cells", 48, 16, 0, 3},
        {"one and a bit cells", 20, 16, 0, 1},
        {"narrower than a cell", 8, 16, -1, 0},
        {"one cell", 16, 16, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case keeps the expected index at 0, whatever the case before it
        // added.
        TcxImageList list(nullptr, 16, 16);
        auto picture = Picture(c.width, c.height, 0xFF102030);
        EXPECT_EQ(list.Add(picture.get(), nullptr), c.result);
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_EQ(list.InfoCollection()->Count(), c.count);
    }
    // A refused picture leaves no entry behind: the next image takes index 0.
    TcxImageList list(nullptr, 16, 16);
    auto narrow = Picture(8, 16, 0xFF102030);
    auto cell = Picture(16, 16, 0xFF405060);
    EXPECT_EQ(list.Add(narrow.get(), nullptr), -1);
    EXPECT_EQ(list.Add(cell.get(), nullptr), 0);
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(list.InfoCollection()->Count(), 1);
    EXPECT_EQ(list.InfoCollection()->Items(0)->ImageInfo()->Image()->Width(), 16);
}

TEST(TcxImageListEditing, StripCellsAreCutLeftToRight) {
    TcxImageList list(nullptr, 16, 16);
    auto strip = Picture(48, 16, 0xFF000000);
    // Each cell gets its own blue value, (x / 16 + 1) * 0x40, so the cells read 0x40, 0x80 and
    // 0xC0; column 20, for instance, lies in cell 1 and gets 0x80. All rows are alike, so the
    // bottom-first order of SetPixels makes no difference here.
    TdxPixels pixels(48 * 16, 0xFF000000);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) pixels[std::size_t(y) * 48 + x] = 0xFF000000 | std::uint32_t(x / 16 + 1) * 0x40;
    strip->SetPixels(pixels);
    ASSERT_EQ(list.Add(strip.get(), nullptr), 0);
    for (int i = 0; i < 3; ++i) {
        // The target starts at 1 x 1 on purpose. GetImage has to give it the cell's size, and the
        // width is asserted before PixelAt because (5, 5) would lie outside a picture that had not
        // grown.
        TcxBitmap32 image(1, 1);
        TcxBitmap mask;
        list.GetImage(i, &image, &mask);
        ASSERT_EQ(image.Width(), 16);
        EXPECT_EQ(PixelAt(&image, 5, 5), std::uint32_t(i + 1) * 0x40) << "cell " << i;
    }
}

// The steps build on one another: each deletion or resize leaves the list in the state that the
// next step starts from, so their order matters.
TEST(TcxImageListEditing, MaskedDeletingAndResizing) {
    TcxImageList list(nullptr, 16, 16);
    auto a = Picture(16, 16, 0xFF112233);
    auto b = Pattern(7);
    EXPECT_EQ(list.AddMasked(a.get(), clNone), 0);  // as Add without a mask
    EXPECT_EQ(list.AddMasked(b.get(), clFuchsia), 1);
    ASSERT_EQ(list.InfoCollection()->Count(), 2);
    EXPECT_EQ(list.InfoCollection()->Items(0)->ImageInfo()->MaskColor, clNone);
    EXPECT_TRUE(list.InfoCollection()->Items(0)->ImageInfo()->Mask()->Empty());
    EXPECT_EQ(list.InfoCollection()->Items(1)->ImageInfo()->MaskColor, clFuchsia);
    // AddMasked must not spoil the caller's picture.
    EXPECT_EQ(PixelsOf(b.get()), PixelsOf(Pattern(7).get()));

    // The masked entry moves down to index 0, and its mask colour shows that the collection
    // dropped the same entry as the system list, not merely one entry.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(list.InfoCollection()->Count(), 1);
    EXPECT_EQ(list.InfoCollection()->Items(0)->ImageInfo()->MaskColor, clFuchsia);

    list.Add(a.get(), nullptr);
    // Index -1 means the whole list. One picture was added again just before, so two entries have
    // to go.
    list.Delete(-1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.InfoCollection()->Count(), 0);

    list.Add(a.get(), nullptr);
    int changes = 0;
    // The handler is attached after the Add, so the counter sees only what SetWidth reports.
    list.OnChange = [&](TObject*) { ++changes; };
    // A width of 0 is raised to 1, and a change of size empties the list, since the old pictures
    // no longer fit its cells.
    list.SetWidth(0);
    EXPECT_EQ(list.Width(), 1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.InfoCollection()->Count(), 0);
    EXPECT_EQ(changes, 1);  // reported once for the whole bracket
    // The picture is exactly one new cell wide. Its acceptance at index 0 shows that the list is
    // usable again after the resize.
    auto small = Picture(1, 16, 0xFF00FF00);
    EXPECT_EQ(list.Add(small.get(), nullptr), 0);
    EXPECT_EQ(QueryBitsPerPixel(list.Handle()), 32);  // remade as a 32-bit list
}

TEST(TcxImageListEditing, AssignAndCopyTakeThePictures) {
    TcxImageList source(nullptr, 16, 16);
    auto a = Pattern(1);
    auto b = Pattern(2);
    source.Add(a.get(), nullptr);
    source.Add(b.get(), nullptr);

    // The copy starts with 32 x 32 cells so that the check of its width proves Assign takes over
    // the size of the source as well as its pictures.
    TcxImageList copy(nullptr, 32, 32);
    copy.Assign(&source);
    EXPECT_EQ(copy.Width(), 16);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.InfoCollection()->Count(), 2);
    TcxBitmap32 image(1, 1);
    copy.GetImage(1, &image, nullptr);
    EXPECT_EQ(PixelsOf(&image), PixelsOf(b.get()));

    // The second argument is the index to start from. Only source image 1 is appended, giving 2 +
    // 1 = 3 entries; copying from 0 would have given 4.
    copy.CopyImages(&source, 1);
    ASSERT_EQ(copy.Count(), 3);
    copy.GetImage(2, &image, nullptr);
    EXPECT_EQ(PixelsOf(&image), PixelsOf(b.get()));

    // From a plain list: read back from its system list.
    TCustomImageList plain(nullptr, 16, 16);
    // The depth is set before the picture goes in, so that the system list holds it in 32 bits and
    // has its full colours to give back.
    plain.SetColorDepth(cd32Bit);
    plain.Add(a.get(), nullptr);
    TcxImageList fromPlain(nullptr, 16, 16);
    fromPlain.Assign(&plain);
    ASSERT_EQ(fromPlain.Count(), 1);
    EXPECT_EQ(fromPlain.InfoCollection()->Count(), 1);
    fromPlain.GetImage(0, &image, nullptr);
    // Just the colour of one pixel is compared here, without its alpha, unlike the whole-picture
    // comparisons above.
    EXPECT_EQ(PixelAt(&image, 3, 4), PixelAt(a.get(), 3, 4));
}

// ---------------------------------------------------------------------------
// Drawing and reading pictures back
// ---------------------------------------------------------------------------

TEST(TcxImageListDrawing, DrawsCentredUnstretchedAndGreyWhenDisabled) {
    TcxImageList list(nullptr, 16, 16);
    auto red = Picture(16, 16, 0xFFFF0000);
    ASSERT_EQ(list.Add(red.get(), nullptr), 0);
    struct TCase {
        const char* name;
        TRect rect;
        bool stretch;
        int inside_x, outside_x;  // probed on row 10
    };
    // The probes sit on both sides of an edge. A 16-wide picture in a 32-wide rect starts at (32 -
    // 16) / 2 = 8, so column 8 is red and column 7 still white. In the first case the picture
    // fills columns 0 to 15, and 16 is the first one outside.
    const TCase cases[] = {
        {"list size, stretch asked", Rect(0, 0, 16, 16), true, 15, 16},
        {"larger rect, centred", Rect(0, 0, 32, 16), false, 8, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TcxBitmap32 target(40, 20);
        target.SetPixels(TdxPixels(800, 0xFFFFFFFF));
        list.Draw(target.Canvas(), c.rect, 0, c.stretch);
        EXPECT_EQ(PixelAt(&target, c.inside_x, 10), 0xFF0000u);
        EXPECT_EQ(PixelAt(&target, c.outside_x, 10), 0xFFFFFFu);
    }
    TcxBitmap32 target(16, 16);
    target.SetPixels(TdxPixels(256, 0xFFFFFFFF));
    list.Draw(target.Canvas(), Rect(0, 0, 16, 16), 0, false, false, false);
    // Equal red, green and blue bytes mean grey. White passes that test as well, so the last check
    // rules out the untouched background, which would otherwise look like a correct disabled
    // drawing.
    const std::uint32_t grey = PixelAt(&target, 8, 8);
    EXPECT_EQ(grey & 0xFF, grey >> 8 & 0xFF);
    EXPECT_EQ(grey & 0xFF, grey >> 16 & 0xFF);
    EXPECT_NE(grey, 0xFFFFFFu);

    // The class library's drawing ends in the same composition.
    target.SetPixels(TdxPixels(256, 0xFFFFFFFF));
    // The qualified name picks the base class's Draw, which the calls above do not reach by that
    // name. The target was made white again first, so the red can only come from this call.
    list.TCustomImageList::Draw(target.Canvas(), 0, 0, 0);
    EXPECT_EQ(PixelAt(&target, 8, 8), 0xFF0000u);
}

TEST(TcxImageListDrawing, GetImageGivesTheStoredPicture) {
    TcxImageList list(nullptr, 16, 16);
    TdxPixels pixels(256, 0);
    // Alpha and red both equal i, which is full red premultiplied by alpha i; pixel 128 is
    // 0x80800000. Every alpha from 0 to 255 occurs once, so a copy that loses or rescales alpha is
    // caught.
    for (int i = 0; i < 256; ++i) pixels[i] = std::uint32_t(i) << 24 | std::uint32_t(i) * 0x10000;  // premultiplied
    TcxBitmap32 picture(16, 16);
    picture.SetPixels(pixels);
    ASSERT_EQ(list.Add(&picture, nullptr), 0);
    TcxBitmap32 image(1, 1);
    TcxBitmap mask;
    list.GetImage(0, &image, &mask);
    TdxPixels back;
    // GetPixels is used rather than PixelsOf because its rows come in the order SetPixels took
    // them, so the result can be compared with the array itself.
    ASSERT_TRUE(image.GetPixels(back));
    EXPECT_EQ(back, pixels);
    EXPECT_EQ(mask.Width(), 16);  // derived from the system list
    // Out of range: nothing.
    TcxBitmap32 untouched(2, 2);
    // The list has one image, so 1 is the first index past the end. The target keeping its width
    // of 2 shows that it was not resized for an image that does not exist.
    list.GetImage(1, &untouched, nullptr);
    list.GetImage(-1, &untouched, nullptr);
    EXPECT_EQ(untouched.Width(), 2);
    // Copying the picture out must not leave the stored one holding a GDI handle.
    EXPECT_FALSE(list.InfoCollection()->Items(0)->ImageInfo()->Image()->HandleAllocated());
}

// The glyph drawing asks whether a stored picture has alpha with the copy;
// the answer must be the picture's own, also after it changed.
TEST(TcxImageListDrawing, GetImageKnowingAlphaAnswersForTheCopiedPicture) {
    TcxImageList list(nullptr, 16, 16);
    // The temporary picture is destroyed at the end of this statement, so the list must have its
    // own copy by then.
    ASSERT_EQ(list.Add(Picture(16, 16, 0x80400000u).get(), nullptr), 0);  // alpha 128
    ASSERT_EQ(list.Add(Picture(16, 16, 0x00112233u).get(), nullptr), 1);  // no alpha anywhere
    auto oneAlphaPixel = Picture(16, 16, 0x00112233u);
    TdxPixels pixels = PixelsOf(oneAlphaPixel.get());
    // Just one pixel has alpha, and it is the last in the array. An answer based on the first
    // pixels alone would wrongly be false.
    pixels[255] = 0x01000000u;
    oneAlphaPixel->SetPixels(pixels);
    ASSERT_EQ(list.Add(oneAlphaPixel.get(), nullptr), 2);
    const struct {
        int index;
        bool alpha;
    } cases[] = {{0, true}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        TcxBitmap32 image(16, 16);
        // The variable starts with the opposite of the expected answer, so a call that forgets to
        // write it fails.
        bool alpha = !c.alpha;
        ASSERT_TRUE(list.GetImageKnowingAlpha(c.index, &image, alpha)) << c.index;
        EXPECT_EQ(alpha, c.alpha) << c.index;
        EXPECT_EQ(alpha, image.HasAlphaValues()) << c.index;
    }
    // The picture without alpha replaced by one with alpha, and back.
    TcxImageInfo* info = list.InfoCollection()->Items(1)->ImageInfo();
    // Entry 1 had no alpha before. Going to a picture with alpha and back again catches an answer
    // remembered from the previous picture in either direction.
    for (const bool withAlpha : {true, false}) {
        info->SetImage(Picture(16, 16, withAlpha ? 0xFF00FF00u : 0x0000FF00u).get());
        info->ReleaseHandles();
        TcxBitmap32 image(16, 16);
        bool alpha = !withAlpha;
        ASSERT_TRUE(list.GetImageKnowingAlpha(1, &image, alpha));
        EXPECT_EQ(alpha, withAlpha);
    }
    // Out of range: nothing known, nothing written.
    TcxBitmap32 untouched(2, 2);
    // Index 3 is one past the three images. The value true must survive the call, so a refused
    // request may not reset the caller's variable.
    bool alpha = true;
    EXPECT_FALSE(list.GetImageKnowingAlpha(3, &untouched, alpha));
    EXPECT_TRUE(alpha);
    EXPECT_EQ(untouched.Width(), 2);
}

// The ways of changing a stored picture after the list kept its pixels.
struct TPictureChange {
    const char* how;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // must leave info holding the pixels of replacement, a 16 x 16 picture of 32 bits.
    void (*change)(TcxImageInfo* info, TBitmap* replacement);
};
const TPictureChange kPictureChanges[] = {
    {"assigned", [](TcxImageInfo* info, TBitmap* r) { info->SetImage(r); }},
    {"drawn on its canvas, then dormant",
     [](TcxImageInfo* info, TBitmap* r) {
         // This writes through the device context, with no SetImage call to announce the change.
         // Dormant then makes the picture give up its handles, so pixels kept from an earlier
         // release would be out of date.
         BitBlt(info->Image()->Canvas()->Handle(), 0, 0, 16, 16, r->Canvas()->Handle(), 0, 0, SRCCOPY);
         info->Image()->Dormant();
     }},
    {"rows written in place, left awake",
     [](TcxImageInfo* info, TBitmap* r) {
         // A row is 16 pixels of 4 bytes, hence 64. Copying row by row through ScanLine on both
         // sides keeps the result right whichever way the rows lie in memory.
         for (int y = 0; y < 16; ++y) std::memcpy(info->Image()->ScanLine(y), r->ScanLine(y), 64);
     }},
    {"read from a stream",
     [](TcxImageInfo* info, TBitmap* r) {
         TMemoryStream stream;
         r->SaveToStream(&stream);
         // Saving leaves the position at the end of the stream, so it has to go back to the start
         // before loading.
         stream.SetPosition(0);
         info->Image()->LoadFromStream(&stream);
     }},
    {"released again after a change",
     [](TcxImageInfo* info, TBitmap* r) {
         info->SetImage(r);
         info->ReleaseHandles();
     }},
};

// The list copies a stored picture from pixels it kept when the picture let
// its handles go; each way of changing the picture afterwards must show.
TEST(TcxImageListDrawing, GetImageShowsEveryLaterChangeOfTheStoredPicture) {
    for (const TPictureChange& c : kPictureChanges) {
        TcxImageList list(nullptr, 16, 16);
        auto first = Pattern(1), second = Pattern(2);
        ASSERT_EQ(list.Add(first.get(), nullptr), 0);
        TcxBitmap32 image(16, 16);
        list.GetImage(0, &image, nullptr);  // the first copy, from the kept pixels
        // This asserts that the first picture really was copied before it is changed; without
        // that, the later comparison would say nothing about stale pixels.
        ASSERT_EQ(PixelsOf(&image), PixelsOf(first.get())) << c.how;
        c.change(list.InfoCollection()->Items(0)->ImageInfo(), second.get());
        list.GetImage(0, &image, nullptr);
        EXPECT_EQ(PixelsOf(&image), PixelsOf(second.get())) << c.how;
        TBitmap plain;  // takes the stored format
        list.GetImage(0, &plain, nullptr);
        EXPECT_EQ(PixelsOf(&plain), PixelsOf(second.get())) << c.how;
    }
}

// A size x size premultiplied picture whose alphas run through 0 to 255
// and whose pixels differ from those of other seeds.
std::unique_ptr<TcxBitmap32> AlphaPattern(int size, std::uint32_t seed) {
    TdxPixels pixels(std::size_t(size) * size);
    for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        // As 7 is odd, 256 pixels in a row take each alpha once; a 16 x 16 picture thus covers
        // them all, while an 8 x 8 one has 64 different alphas.
        const std::uint32_t a = (i * 7 + seed * 13) % 256;
        // Each colour is scaled by a / 255 and so never exceeds the alpha, as premultiplied pixels
        // require. For seed 1 and i = 1, a is 20, r is 32 * 20 / 255 = 2, g is 20 * 20 / 255 = 1
        // and b is 0, giving 0x14020100.
        const std::uint32_t r = (seed * 31 + i) % 256 * a / 255, g = (seed * 17 + i * 3) % 256 * a / 255,
                            b = (i * 5) % 256 * a / 255;
        pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
    auto bitmap = std::make_unique<TcxBitmap32>(size, size);
    bitmap->SetPixels(pixels);
    return bitmap;
}

// A target whose background differs from pixel to pixel, so that a picture
// blended at a wrong place or from wrong pixels shows.
class TGlyphTarget {
public:
    TGlyphTarget() : bitmap_(100, 80) {
        // background_ already has its 8000 entries (100 x 80) from its member initializer when
        // this body runs. The factor is odd, so no two of them get the same colour.
        for (std::uint32_t i = 0; i < background_.size(); ++i)
            background_[i] = 0xFF000000 | (i * 0x00010307 & 0xFFFFFF);
        bitmap_.SetPixels(background_);
        // Read back once so that Opaque can index it from the top row, in the same order as the
        // drawings returned by ByList and ByGlyph.
        backgroundTopDown_ = PixelsOf(&bitmap_);
    }
    // What the list draws of image index into rect (DrawImage's centring,
    // stretched when asked).
    TdxPixels ByList(TcxImageList& list, int index, const TRect& rect, bool stretch = false) {
        // The background is restored before every drawing. Blending depends on what lies below, so
        // two results are comparable only if both start from the same pixels.
        bitmap_.SetPixels(background_);
        list.Draw(bitmap_.Canvas(), rect, index, stretch);
        return PixelsOf(&bitmap_);
    }
    // What the glyph drawing makes of picture in the same place.
    TdxPixels ByGlyph(TBitmap* picture, const TRect& rect, bool stretch = false) {
        bitmap_.SetPixels(background_);
        const int w = picture->Width(), h = picture->Height();
        // Without stretching, the picture is centred by hand. For a 16 x 16 picture in the 25 x 20
        // rect at (1, 5), left is 1 + 9 / 2 = 5 and top is 5 + 4 / 2 = 7, with integer division.
        const TRect imageRect = stretch ? rect
                                        : Bounds(rect.left + (rect.right - rect.left - w) / 2,
                                                 rect.top + (rect.bottom - rect.top - h) / 2, w, h);
        DrawGlyphOrImage(bitmap_.Canvas()->Handle(), imageRect, rect, false, clNone, nullptr, false, dmNormal, -1,
                         nullptr, picture);
        return PixelsOf(&bitmap_);
    }
    // The background with picture's pixels, opaque, in place of size x size
    // at rect's top-left.
    TdxPixels Opaque(TBitmap* picture, const TRect& rect) {
        // The expected result is computed without any drawing. The pixel at (0, 0) of a picture at
        // (4, 6) goes to entry 6 * 100 + 4 = 604, where 100 is the target's width. There is no
        // clipping, so the picture must lie wholly inside the target.
        TdxPixels expected = backgroundTopDown_, pixels = PixelsOf(picture);
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x)
                expected[std::size_t(rect.top + y) * 100 + rect.left + x] =
                    0xFF000000 | pixels[std::size_t(y) * picture->Width() + x];
        return expected;
    }

private:
    TcxBitmap32 bitmap_;
    TdxPixels background_ = TdxPixels(8000);  // as SetPixels takes them
    TdxPixels backgroundTopDown_;
};

// The place of the first pixel where two drawings differ, or "same".
std::string FirstDifference(const TdxPixels& a, const TdxPixels& b) {
    // Sizes are compared first so that the loop cannot read past the end of b. The positions
    // reported assume drawings 100 pixels wide, as TGlyphTarget returns them: entry 604 is
    // reported as pixel 4, 6. A text result keeps a failure readable, where comparing the vectors
    // would print thousands of numbers.
    if (a.size() != b.size()) return "sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "pixel " + std::to_string(i % 100) + ", " + std::to_string(i / 100) + ": " + std::to_string(a[i]) +
                   " against " + std::to_string(b[i]);
    return "same";
}

// Pictures with alpha drawn as they are come from a cache of recently drawn
// pictures: every draw must still be the glyph drawing's of the picture,
// the first and the repeated, with more pictures of one size than the cache
// keeps and more sizes than it has room for, in every placement.
TEST(TcxImageListDrawing, PicturesDrawnAgainAreTheGlyphDrawingsOfThem) {
    // Keeps the original pictures beside the list made from them, so that the glyph drawing can
    // work from a source the list never touches.
    struct TList {
        int size, count;
        std::unique_ptr<TcxImageList> list;
        std::vector<std::unique_ptr<TcxBitmap32>> pictures;
    };
    std::vector<TList> lists;
    for (const auto& [size, count] : {std::pair{16, 70}, {20, 3}, {24, 3}, {32, 3}, {48, 3}}) {
        TList l{size, count, std::make_unique<TcxImageList>(nullptr, size, size), {}};
        for (int i = 0; i < count; ++i) {
            // Seeds start at size * 100 (1600 to 1669 for size 16, 2000 to 2002 for size 20), so
            // no two pictures in the test share one.
            l.pictures.push_back(AlphaPattern(size, std::uint32_t(size * 100 + i)));
            ASSERT_EQ(l.list->Add(l.pictures.back().get(), nullptr), i);
        }
        // A TList holds unique pointers and cannot be copied, so it has to be moved.
        lists.push_back(std::move(l));
    }
    TGlyphTarget target;
    // The lists are the innermost loop, so for the first three images the sizes take turns. After
    // that only size 16 goes on, up to 70 pictures, and the second round returns to pictures that
    // many others have followed.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 70; ++i)
            for (TList& l : lists) {
                if (i >= l.count) continue;
                const int s = l.size;
                // The first place moves from x = 3 to x = 9 with i, so the background under the
                // picture changes. The third loses 5 columns and 3 rows at the target's edge. The
                // last is stretched unevenly, for size 16 to 24 x 19.
                const struct {
                    const char* where;
                    TRect rect;
                    bool stretch;
                } places[] = {
                    {"its own size", Bounds(3 + i % 7, 2, s, s), false},
                    {"centred in a larger rect", Bounds(1, 5, s + 9, s + 4), false},
                    {"partly off the target", Bounds(-5, -3, s, s), false},
                    {"stretched", Bounds(2, 2, s + s / 2, s + 3), true},
                };
                for (const auto& p : places) {
                    TcxBitmap32* picture = l.pictures[std::size_t(i)].get();
                    EXPECT_EQ(FirstDifference(target.ByList(*l.list, i, p.rect, p.stretch),
                                              target.ByGlyph(picture, p.rect, p.stretch)),
                              "same")
                        << "round " << round << ", size " << s << ", image " << i << ", " << p.where;
                }
            }
}

// A picture drawn once and changed afterwards is drawn as it is now, in
// every way it can change, including into one without alpha or of another
// format (then opaque), and a list that goes does not lend its pictures to
// the next one made.
TEST(TcxImageListDrawing, DrawingShowsEveryLaterChangeOfTheStoredPicture) {
    TGlyphTarget target;
    const TRect at = Bounds(4, 6, 16, 16);
    for (const TPictureChange& c : kPictureChanges) {
        TcxImageList list(nullptr, 16, 16);
        auto first = AlphaPattern(16, 1), second = AlphaPattern(16, 2);
        ASSERT_EQ(list.Add(first.get(), nullptr), 0);
        // The drawing before the change is what puts the first picture into use; it must be right,
        // or the comparison after the change would prove little.
        ASSERT_EQ(target.ByList(list, 0, at), target.ByGlyph(first.get(), at)) << c.how;
        c.change(list.InfoCollection()->Items(0)->ImageInfo(), second.get());
        // The list is not rebuilt between the change and this drawing, so the new pixels have to
        // be picked up from the stored picture itself.
        EXPECT_EQ(FirstDifference(target.ByList(list, 0, at), target.ByGlyph(second.get(), at)), "same") << c.how;
    }
    const struct {
        const char* what;
        std::unique_ptr<TcxBitmap32> picture;
        TPixelFormat format;
    } opaque[] = {
        {"32 bits without alpha", Picture(16, 16, 0x00336699), pf32bit},
        {"24 bits", Picture(16, 16, 0x00336699), pf24bit},
    };
    for (const auto& o : opaque) {
        TcxImageList list(nullptr, 16, 16);
        auto first = AlphaPattern(16, 3);
        ASSERT_EQ(list.Add(first.get(), nullptr), 0);
        // The result is not needed. The picture with alpha just has to be drawn once before the
        // opaque one replaces it.
        target.ByList(list, 0, at);
        TBitmap replacement;
        replacement.Assign(o.picture.get());
        // The format is set after the assignment, so that the assigned pixels are converted to it.
        replacement.SetPixelFormat(o.format);
        TcxImageInfo* info = list.InfoCollection()->Items(0)->ImageInfo();
        info->SetImage(&replacement);
        list.RebuildFromImageInfo();  // the system list's mask too
        EXPECT_EQ(FirstDifference(target.ByList(list, 0, at), target.Opaque(o.picture.get(), at)), "same") << o.what;
    }
    // Each list is destroyed at the end of its turn, and the next may be allocated at the same
    // address. Pictures remembered by address alone would then show the seed before.
    for (std::uint32_t seed = 10; seed < 14; ++seed) {
        auto list = std::make_unique<TcxImageList>(nullptr, 16, 16);
        auto picture = AlphaPattern(16, seed);
        ASSERT_EQ(list->Add(picture.get(), nullptr), 0);
        EXPECT_EQ(FirstDifference(target.ByList(*list, 0, at), target.ByGlyph(picture.get(), at)), "same")
            << "list " << seed;
    }
}

// The cache holds a fixed number of GDI objects, whatever the number of
// lists, pictures and sizes drawn, and they go with the glyph drawing's
// scratch bitmaps.
TEST(TcxImageListDrawing, PictureCacheHoldsAFixedNumberOfHandlesFreedWithTheScratchBitmaps) {
    std::vector<std::unique_ptr<TcxImageList>> lists;
    std::vector<std::unique_ptr<TcxBitmap32>> pictures;
    // This gives nine sizes from 8 to 40 with 80 pictures each, 720 in all. The pictures are
    // stored list after list, so the first 80 belong to lists[0].
    for (int size = 8; size <= 40; size += 4) {
        lists.push_back(std::make_unique<TcxImageList>(nullptr, size, size));
        for (int i = 0; i < 80; ++i) {
            pictures.push_back(AlphaPattern(size, std::uint32_t(i)));
            lists.back()->Add(pictures.back().get(), nullptr);
        }
    }
    TcxBitmap32 target(64, 64);
    (void)target.Canvas()->Handle();  // the target's own DC counts before
    // lastList is itself included: draw(3) uses lists 0 to 3, sizes 8 to 20. The sizes alternate
    // for every image index.
    auto draw = [&](std::size_t lastList) {
        for (int i = 0; i < 80; ++i)
            for (std::size_t l = 0; l <= lastList; ++l)
                lists[l]->Draw(target.Canvas(), Rect(0, 0, lists[l]->Width(), lists[l]->Height()), i);
    };
    // Earlier drawing may have left bitmaps behind. Freeing them first makes the count that
    // follows a true starting point, to which the last check can return.
    FreeGlyphBitmaps();
    const int before = testsupport::LiveHandles();
    draw(3);  // four sizes
    const int cached = testsupport::LiveHandles();
    EXPECT_GT(cached, before);
    // Two passes over all nine sizes must not raise the count reached with four, so later sizes
    // have to reuse or replace what is held.
    draw(lists.size() - 1);  // every size, each with more pictures than a size keeps
    draw(lists.size() - 1);
    EXPECT_EQ(testsupport::LiveHandles(), cached);
    FreeGlyphBitmaps();
    EXPECT_EQ(testsupport::LiveHandles(), before);
    draw(0);  // made again when next needed
    // Each side uses its own temporary target, and both have the same background. Image 5 of the
    // first list is pictures[5], 8 x 8.
    EXPECT_EQ(FirstDifference(TGlyphTarget().ByList(*lists[0], 5, Rect(0, 0, 8, 8)),
                              TGlyphTarget().ByGlyph(pictures[5].get(), Rect(0, 0, 8, 8))),
              "same");
}

TEST(TcxImageListDrawing, FlattenDrawsEveryImageOverOpaqueColour) {
    TcxImageList list(nullptr, 16, 16);
    auto half = Picture(16, 16, 0x00000000);
    TdxPixels pixels(256, 0);
    pixels[0] = 0xFF0000FF;  // bottom-left opaque blue, the rest transparent
    half->SetPixels(pixels);
    auto red = Picture(16, 16, 0xFFFF0000);
    list.Add(half.get(), nullptr);
    list.Add(red.get(), nullptr);
    FlattenImageListOnColor(&list, clWindow);
    ASSERT_EQ(list.Count(), 2);
    ASSERT_EQ(list.InfoCollection()->Count(), 2);
    const std::uint32_t window = std::uint32_t(ColorToRGB(clWindow));
    // ColorToRGB returns red in the lowest byte, while the pixels have it in the third, so red and
    // blue change places: 0x112233 becomes 0x332211.
    const std::uint32_t windowRgb = (window & 0xFF) << 16 | (window & 0xFF00) | (window >> 16 & 0xFF);
    TcxBitmap32 target(16, 16);
    // Mid grey stands for the background, to tell a pixel that was masked out from one that was
    // painted.
    target.SetPixels(TdxPixels(256, 0xFF808080));
    list.Draw(target.Canvas(), Rect(0, 0, 16, 16), 0);
    EXPECT_EQ(PixelAt(&target, 0, 15), 0x0000FFu);
    // The once transparent pixels are the window colour now, except where the
    // window colour itself is masked out again.
    const std::uint32_t middle = PixelAt(&target, 8, 8);
    EXPECT_TRUE(middle == windowRgb || middle == 0x808080u) << std::hex << middle;
    // The stored picture is the flat one, masked on the window colour.
    TcxImageInfo* info = list.InfoCollection()->Items(0)->ImageInfo();
    // The entry keeps the system colour constant itself, not the RGB value it stands for at the
    // moment.
    EXPECT_EQ(info->MaskColor, clWindow);
    EXPECT_EQ(PixelAt(info->Image(), 8, 8), windowRgb);
    EXPECT_EQ(PixelAt(info->Image(), 0, 15), 0x0000FFu);
    // The target still shows image 0, but the red picture is opaque and covers all of it.
    list.Draw(target.Canvas(), Rect(0, 0, 16, 16), 1);
    EXPECT_EQ(PixelAt(&target, 8, 8), 0xFF0000u);
}

// ---------------------------------------------------------------------------
// Stored form
// ---------------------------------------------------------------------------

struct TStoredValue {
    std::wstring name;
    TValueType type;
    // Stays 0 for values that are not integers, so check type before relying on it.
    std::int64_t integer = 0;
    // Per collection item: its property names and, for binary values, sizes.
    std::vector<std::vector<std::pair<std::wstring, std::size_t>>> items;
};

// Walks the raw stream without building a list, so the tests can check names, order and types as
// written. NextValue looks at the coming type without consuming it, which lets each branch choose
// the matching read.
std::vector<TStoredValue> StoredValues(TMemoryStream& stream) {
    stream.SetPosition(0);
    TReader reader(&stream);
    std::vector<TStoredValue> values;
    while (!reader.EndOfList()) {
        TStoredValue v;
        v.name = reader.ReadStr();
        v.type = reader.NextValue();
        if (v.type == vaCollection) {
            // Consumes the collection marker that NextValue only looked at. After it come the
            // items, each a list of its own, and then the end of the collection.
            reader.ReadValue();
            while (!reader.EndOfList()) {
                reader.ReadListBegin();
                // The reference stays valid while this item is filled, because v.items does not
                // grow again until the next turn.
                auto& item = v.items.emplace_back();
                while (!reader.EndOfList()) {
                    std::wstring name = reader.ReadStr();
                    // Only binary values record their size; others are skipped and recorded with
                    // 0, so a size of 0 does not mean an empty value.
                    if (reader.NextValue() == vaBinary)
                        item.emplace_back(name, reader.ReadBinary().size());
                    else
                        reader.SkipValue(), item.emplace_back(name, 0);
                }
                reader.ReadListEnd();
            }
            reader.ReadListEnd();
        } else if (v.type == vaInt8 || v.type == vaInt16 || v.type == vaInt32) {
            v.integer = reader.ReadInteger();
        } else {
            // The value must be skipped even though it is not kept, or the next ReadStr would
            // start in the middle of it.
            reader.SkipValue();
        }
        values.push_back(std::move(v));
    }
    return values;
}

void WriteList(TcxImageList* list, TMemoryStream& stream) {
    TWriter writer(&stream);
    writer.WriteProperties(list);
    // The end marker is what stops the EndOfList loops in StoredValues and ReadList, so it must
    // follow the properties.
    writer.WriteListEnd();
}

void ReadList(TcxImageList* list, TMemoryStream& stream) {
    // Rewinding here lets a test read a stream right after writing it, or after StoredValues has
    // gone through it.
    stream.SetPosition(0);
    TReader reader(&stream);
    while (!reader.EndOfList()) reader.ReadProperty(list);
}

TEST(TcxImageListStoredForm, WritesItsOwnFormAndReadsBackTheSamePixels) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        TcxImageList list(nullptr, 16, 16);
        list.SetDesignInfo(0x011001E0);
        auto a = Pattern(3);
        auto b = Pattern(4);
        list.Add(a.get(), nullptr);
        list.Add(b.get(), nullptr);
        list.SetCompressData(compress);
        TMemoryStream stream;
        WriteList(&list, stream);

        const auto values = StoredValues(stream);
        std::vector<std::wstring> names;
        for (const auto& v : values) names.push_back(v.name);
        const std::vector<std::wstring> expected =
            compress ? std::vector<std::wstring>{L"CompressData", L"FormatVersion", L"DesignInfo", L"ImageInfo"}
                     : std::vector<std::wstring>{L"FormatVersion", L"DesignInfo", L"ImageInfo"};
        ASSERT_EQ(names, expected);
        // The places are counted from the end because CompressData is written only when true. The
        // version is third from last in both forms: index 1 of four names, or index 0 of three.
        const auto& version = values[values.size() - 3];
        EXPECT_EQ(version.type, vaInt8);
        EXPECT_EQ(version.integer, 1);
        EXPECT_EQ(values[values.size() - 2].integer, 0x011001E0);
        const auto& items = values.back().items;
        ASSERT_EQ(items.size(), 2u);
        for (const auto& item : items) {
            ASSERT_EQ(item.size(), 1u);  // no mask, no mask colour
            EXPECT_EQ(item[0].first, L"Image.Data");
            if (!compress) {
                // Of these bytes 16 * 16 * 4 = 1024 are pixels and 58 come on top. The compressed
                // size depends on the content, so it is not checked.
                EXPECT_EQ(item[0].second, 1082u);
            }
        }

        TcxImageList back(nullptr, 16, 16);
        ReadList(&back, stream);
        EXPECT_EQ(back.StoredFormatVersion(), 1);
        EXPECT_EQ(back.DesignInfo(), 0x011001E0);
        EXPECT_EQ(back.CompressData(), compress);
        ASSERT_EQ(back.Count(), 2);
        ASSERT_EQ(back.InfoCollection()->Count(), 2);
        TcxBitmap32 image(1, 1);
        back.GetImage(1, &image, nullptr);
        EXPECT_EQ(PixelsOf(&image), PixelsOf(b.get()));
        TcxBitmap32 target(16, 16);
        target.SetPixels(TdxPixels(256, 0xFFFFFFFF));
        back.Draw(target.Canvas(), Rect(0, 0, 16, 16), 0);
        // The pattern is fully opaque, so the drawing must replace every white pixel and equal the
        // original exactly, alpha included.
        EXPECT_EQ(PixelsOf(&target), PixelsOf(a.get()));
    }
}

// One entry has a mask picture and the other a mask colour. Each must store two properties, so
// neither kind of mask brings the other with it.
TEST(TcxImageListStoredForm, MaskAndMaskColourAreStoredOnlyWhenSet) {
    TcxImageList list(nullptr, 16, 16);
    auto a = Pattern(5);
    TcxBitmap mask(16, 16, pf1bit);
    mask.Canvas()->Brush()->SetColor(clBlack);
    // The mask is all black, yet it has a size, and so it counts as set and has to be stored.
    mask.Canvas()->FillRect(Rect(0, 0, 16, 16));
    list.Add(a.get(), &mask);
    list.AddMasked(a.get(), clFuchsia);
    TMemoryStream stream;
    WriteList(&list, stream);
    const auto values = StoredValues(stream);
    const auto& items = values.back().items;
    ASSERT_EQ(items.size(), 2u);
    ASSERT_EQ(items[0].size(), 2u);
    EXPECT_EQ(items[0][1].first, L"Mask.Data");
    ASSERT_EQ(items[1].size(), 2u);
    EXPECT_EQ(items[1][1].first, L"MaskColor");

    TcxImageList back(nullptr, 16, 16);
    ReadList(&back, stream);
    ASSERT_EQ(back.InfoCollection()->Count(), 2);
    EXPECT_FALSE(back.InfoCollection()->Items(0)->ImageInfo()->Mask()->Empty());
    EXPECT_EQ(back.InfoCollection()->Items(1)->ImageInfo()->MaskColor, clFuchsia);
}

TEST(TcxImageListStoredForm, EmptyListStoresNoImagesAndRefusedItemsAreDropped) {
    TcxImageList empty(nullptr, 16, 16);
    TMemoryStream stream;
    WriteList(&empty, stream);
    for (const auto& v : StoredValues(stream)) EXPECT_NE(v.name, L"ImageInfo");

    // Three entries, the middle one an empty picture the system list refuses.
    TcxImageList list(nullptr, 16, 16);
    auto a = Pattern(8);
    auto c = Pattern(9);
    list.Add(a.get(), nullptr);
    list.Add(c.get(), nullptr);
    TcxBitmap nothing;
    // Adding to the collection directly goes round the list's own Add, which would have refused
    // the picture. The new entry lands at the end, and SetIndex then puts it between the two good
    // ones.
    auto* refused = list.InfoCollection()->Add(&nothing, nullptr, clNone);
    refused->SetIndex(1);
    TMemoryStream stored;
    WriteList(&list, stored);
    ASSERT_EQ(StoredValues(stored).back().items.size(), 3u);

    TcxImageList back(nullptr, 16, 16);
    ReadList(&back, stored);
    ASSERT_EQ(back.Count(), 2);
    ASSERT_EQ(back.InfoCollection()->Count(), 2);
    TcxBitmap32 image(1, 1);
    back.GetImage(1, &image, nullptr);
    // Image 1 must be the third stored picture. If the refused entry kept its place in the
    // collection, the indexes after it would no longer match the system list.
    EXPECT_EQ(PixelsOf(&image), PixelsOf(c.get()));
}

TEST(TcxImageListStoredForm, BrokenStoredFormsRaiseAndKeepTheListConsistent) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        TcxImageList list(nullptr, 16, 16);
        auto a = Pattern(12);
        list.Add(a.get(), nullptr);
        list.AddMasked(a.get(), clFuchsia);
        list.SetCompressData(compress);
        TMemoryStream stream;
        WriteList(&list, stream);
        const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
        // The bytes are copied out, so the broken variants do not depend on the stream's memory.
        const std::vector<std::uint8_t> good(bytes, bytes + stream.Size());

        // Every cut of the stream, and every byte turned to 0xFF.
        std::vector<std::vector<std::uint8_t>> broken;
        // The cuts run from 0 bytes to one byte short of the whole, so there are good.size() of
        // them, and the changed copies below add as many again.
        for (std::size_t n = 0; n < good.size(); ++n) broken.emplace_back(good.begin(), good.begin() + n);
        for (std::size_t i = 0; i < good.size(); ++i) {
            broken.push_back(good);
            broken.back()[i] = 0xFF;
        }
        // One list takes all the inputs in turn, so each reading starts from whatever the previous
        // one left, including after an exception.
        TcxImageList back(nullptr, 16, 16);
        auto kept = Pattern(13);
        back.Add(kept.get(), nullptr);
        int refused = 0;
        for (const auto& input : broken) {
            TMemoryStream s;
            s.WriteBuffer(input.data(), static_cast<std::int64_t>(input.size()));
            try {
                ReadList(&back, s);
            } catch (const Exception&) {
                ++refused;
            }
            // Just the two counts are compared, not the pictures, because a changed byte may be a
            // pixel and still give a readable list.
            ASSERT_EQ(back.Count(), back.InfoCollection()->Count()) << "input of " << input.size() << " bytes";
        }
        // Reaching good.size() refusals is enough. Changed bytes are not all expected to be
        // refused: some may be pixel data or have been 0xFF already.
        EXPECT_GT(refused, int(good.size()) - 1);  // at least every cut
    }
}

TEST(TcxImageListStoredForm, HandlesAreTheSameAfterManyCycles) {
    auto a = Pattern(10);
    auto b = Pattern(11);
    // Everything made in a cycle is local to it and destroyed at its end; just the two source
    // pictures live on between cycles.
    auto cycle = [&] {
        auto list = std::make_unique<TcxImageList>(nullptr, 16, 16);
        list->Add(a.get(), nullptr);
        list->AddMasked(b.get(), clFuchsia);
        TMemoryStream stream;
        WriteList(list.get(), stream);
        auto back = std::make_unique<TcxImageList>(nullptr, 16, 16);
        ReadList(back.get(), stream);
        EXPECT_EQ(back->Count(), 2);
        // Stored pictures hold no GDI handle between uses.
        for (int i = 0; i < back->InfoCollection()->Count(); ++i)
            EXPECT_FALSE(back->InfoCollection()->Items(i)->ImageInfo()->Image()->HandleAllocated());
    };
    // One cycle runs before the count is taken, so objects made once on first use are already
    // included. After that, a single handle lost per cycle would show as 100 more.
    cycle();
    const int before = testsupport::LiveHandles();
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_EQ(testsupport::LiveHandles(), before);
}

}  // namespace imagelist_test
