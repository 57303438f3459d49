// The PNG image list: its editing operations and their index rules, the
// icons it keeps in its system list (alpha, disabled, masked), drawing, and
// its stored form.
#include "imaging/PngImageList.h"
#include "platform/graphics/systemfacts.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/streams.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bytes are appended one at a time, so a 0 among the values stays in the string instead of ending
// it, and 255 becomes the byte 0xFF.
std::string ListBytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// A 2 x 1 RGBA picture: colour (r, g, b) at alphas a0 and a1.
std::string ListPicture(int r, int g, int b, int a0, int a1) {
    // Colour type 6 at 8 bits takes four bytes a pixel, so the single row is 2 x 4 = 8 bytes.
    return MakePng(2, 1, 8, 6, {ListBytes({r, g, b, a0, r, g, b, a1})});
}

// The caller owns the result. The source lives only for the load, so the picture must be fully
// read before this returns.
std::unique_ptr<TPNGObject> ListPng(const std::string& bytes) {
    auto png = std::make_unique<TPNGObject>();
    MemorySource source(bytes);
    png->LoadFromStream(source);
    return png;
}

// A list of 2 x 1 pictures with these files.
void FillList(TPngImageList& list, const std::vector<std::string>& pictures) {
    // The size comes first because a changed size empties the list. At an unchanged size the new
    // pictures are appended to those already there.
    list.SetSize(2, 1);
    list.PngImages()->BeginUpdate();
    // Each temporary picture is destroyed at the end of its statement, so the item must not depend
    // on this pointer afterwards.
    for (const std::string& p : pictures) list.PngImages()->Add()->SetPngImage(ListPng(p).get());
    list.PngImages()->EndUpdate();
}

// What an icon holds: colour pixels 0xAARRGGBB and mask pixels (true:
// white), rows from the top.
struct IconPixels {
    // Both vectors stay empty when the icon could not be read, so a test that indexes them needs
    // an icon that exists.
    std::vector<std::uint32_t> colour;
    std::vector<bool> mask;
};

IconPixels PixelsOfIcon(HICON icon, int width, int height) {
    IconPixels result;
    ICONINFO info{};
    // A missing icon gives an empty result, which then fails the comparison in the test instead of
    // stopping the helper.
    if (!icon || !GetIconInfo(icon, &info)) return result;
    // GetIconInfo hands over new copies of both bitmaps which the caller has to delete. The
    // holders do that on return.
    TBitmapHandle colour(info.hbmColor), mask(info.hbmMask);
    result.colour = BitmapPixels(colour.Get(), width, height);
    // The top byte is cut off before the test, so only the colour decides whether a mask pixel
    // counts as white.
    for (std::uint32_t p : BitmapPixels(mask.Get(), width, height)) result.mask.push_back((p & 0xFFFFFF) != 0);
    return result;
}

IconPixels ListIcon(TCustomImageList& list, int index) {
    // ImageList_GetIcon makes a new icon on each call, and the holder destroys it once its pixels
    // have been copied. The system list keeps its own image.
    TIconHandle icon(ImageList_GetIcon(list.Handle(), index, ILD_NORMAL));
    return PixelsOfIcon(icon.Get(), list.Width(), list.Height());
}

std::vector<int> AlphaOf(const IconPixels& icon) {
    std::vector<int> alpha;
    for (std::uint32_t p : icon.colour) alpha.push_back(static_cast<int>(p >> 24));
    return alpha;
}

// Pictures are compared by their saved bytes. Both sides of a comparison must go through this
// function, since a saved picture need not match the file it was loaded from.
std::string Saved(TPNGObject* png) { return SaveReader1(*png); }

// Counts the list's change signals.
struct ChangeCounter {
    explicit ChangeCounter(TCustomImageList& list) {
        // The handler keeps the address of this object, so a copy of the counter would not count.
        // Made after the list is filled, it starts from 0 for the edits under test.
        list.OnChange = [this](TObject*) { ++count; };
    }
    int count = 0;
};

// The alphas are chosen for the fading tests: 255 x 128 / 256 is a half that has to be rounded,
// while 254 x 128 / 256 is exactly 127.
const std::string kRed = ListPicture(200, 0, 0, 255, 254);
const std::string kGreen = ListPicture(0, 150, 0, 255, 0);
// The partial alpha comes first here, so that composing over a background shows in pixel 0, the
// one the colour checks read.
const std::string kBlue = ListPicture(0, 0, 250, 128, 255);

// --- Icons of the handle --------------------------------------------------------------

TEST(PngImageListIcons, TheConvertersLayOutPixelsAsTheSystemExpects) {
    // Two rows, so that their order shows: red at alpha 255 and 128 over
    // green at 0 and 64.
    auto png = ListPng(MakePng(2, 2, 8, 6, {ListBytes({200, 10, 20, 255, 200, 10, 20, 128}),
                                             ListBytes({5, 150, 7, 0, 5, 150, 7, 64})}));
    const TIconHandle alpha = PngToAlphaIcon(png.get());
    IconPixels a = PixelsOfIcon(alpha.Get(), 2, 2);
    EXPECT_EQ(a.colour, (std::vector<std::uint32_t>{0xFFC80A14, 0x80C80A14, 0x00059607, 0x40059607}))
        << "blue, green, red, alpha; the top row first; colours not premultiplied";
    // The mask stays black even at the pixel with alpha 0, because in this kind of icon the alpha
    // channel alone carries the transparency.
    EXPECT_EQ(a.mask, (std::vector<bool>{false, false, false, false}));

    // Composed over the background; the mask is white where alpha is 0.
    const TIconHandle masked = PngToMaskedIcon(png.get(), MakeColor(40, 80, 160));
    // The second pixel has alpha 128: red (128 x 200 + 127 x 40 + 255) >> 8 = 120, green 45, blue
    // 90, which is 0x782D5A. Adding 255 before the shift keeps the ends exact: alpha 255 returns
    // the picture's colour and alpha 0 the background's, here 0x2850A0.
    IconPixels m = PixelsOfIcon(masked.Get(), 2, 2);
    // (a x s + (255 - a) x d + 255) >> 8 per channel.
    EXPECT_EQ(m.colour, (std::vector<std::uint32_t>{0x00C80A14, 0x00782D5A, 0x002850A0, 0x0020627A}));
    // Only alpha 0 turns the mask white. The pixel at alpha 64 stays black, since its colour has
    // already been mixed with the background.
    EXPECT_EQ(m.mask, (std::vector<bool>{false, false, true, false}));

    // Without alpha: alpha 0 everywhere, drawn opaque through the black mask.
    auto rgb = ListPng(MakePng(2, 1, 8, 2, {ListBytes({200, 10, 20, 1, 2, 3})}));
    const TIconHandle opaque = PngToAlphaIcon(rgb.get());
    TBitmap surface(2, 1, pf32bit);
    // The background differs from both picture colours, so a pixel the icon failed to cover would
    // show.
    surface.Canvas()->Brush()->SetColor(MakeColor(40, 80, 160));
    surface.Canvas()->FillRect(Rect(0, 0, 2, 1));
    DrawIconEx(surface.Canvas()->Handle(), 0, 0, opaque.Get(), 2, 1, 0, nullptr, DI_NORMAL);
    // The comma expression frees the canvas's context before it takes the handle. GDI wants a
    // bitmap out of every device context while its bits are fetched.
    std::vector<std::uint32_t> drawn = BitmapPixels((surface.FreeContext(), surface.Handle()), 2, 1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0] & 0xFFFFFF, 0xC80A14u);
    EXPECT_EQ(drawn[1] & 0xFFFFFF, 0x010203u);

    // No picture, or one with nothing loaded, yields an empty handle and not an exception.
    EXPECT_FALSE(PngToAlphaIcon(nullptr));
    TPNGObject empty;
    EXPECT_FALSE(PngToIcon(&empty, clBtnFace));
}

TEST(PngImageListIcons, IndexedPicturesWithPartialTransparencyKeepTheirEntriesAlpha) {
    // Colour type 3 stores palette indices, and tRNS gives one alpha per palette entry. Pixel 1
    // has index 1, so it is green at alpha 128.
    auto png = ListPng(MakePng(3, 1, 8, 3, {ListBytes({0, 1, 2})},
                               {{"PLTE", ListBytes({255, 0, 0, 0, 255, 0, 0, 0, 255})}, {"tRNS", ListBytes({255, 128, 0})}}));
    const TIconHandle alpha = PngToAlphaIcon(png.get());
    EXPECT_EQ(AlphaOf(PixelsOfIcon(alpha.Get(), 3, 1)), (std::vector<int>{255, 128, 0}));
    const TIconHandle masked = PngToMaskedIcon(png.get(), clWhite);
    // Index 1 is half transparent but not masked out; only index 2, whose alpha is 0, gets a white
    // mask pixel.
    EXPECT_EQ(PixelsOfIcon(masked.Get(), 3, 1).mask, (std::vector<bool>{false, false, true}));
}

TEST(PngImageListIcons, TheHandleHoldsAlphaIconsOrTheirDisabledVariants) {
    // The alpha values below hold only from version 6 on. With an older version the list makes
    // masked icons whose alpha is 0, so the test stops here.
    ASSERT_GE(ComCtlVersion(), ComCtlVersion6) << "the test program's manifest selects common controls 6";
    TPngImageList list(nullptr);
    FillList(list, {kRed, kGreen, kBlue});
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(AlphaOf(ListIcon(list, 0)), (std::vector<int>{255, 254}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 1)), (std::vector<int>{255, 0}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 2)), (std::vector<int>{128, 255}));
    EXPECT_EQ(ListIcon(list, 0).colour[0] & 0xFFFFFF, 0xC80000u);

    // Disabled icons without options are the normal ones.
    list.SetPngOptions(0);
    list.SetEnabledImages(false);
    EXPECT_EQ(AlphaOf(ListIcon(list, 0)), (std::vector<int>{255, 254}));
    // Faded: alpha x 128 / 256, halves to even.
    list.SetPngOptions(pngBlendOnDisabled);
    // 255 x 128 / 256 = 127.5 goes to the even 128, and 254 gives exactly 127. The option changes
    // the icons at once, without the pictures being set again.
    EXPECT_EQ(AlphaOf(ListIcon(list, 0)), (std::vector<int>{128, 127}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 1)), (std::vector<int>{128, 0}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 2)), (std::vector<int>{64, 128}));
    // Both options apply together, but only the colour is read next: 60 is 0x3C in all three
    // channels.
    list.SetPngOptions(pngBlendOnDisabled | pngGrayscaleOnDisabled);
    // grey(200, 0, 0) = 60.
    EXPECT_EQ(ListIcon(list, 0).colour[0] & 0xFFFFFF, 0x3C3C3Cu);
    // The full alphas return although both options are still set, so fading must start from the
    // stored pictures and not from the icons already faded.
    list.SetEnabledImages(true);
    EXPECT_EQ(AlphaOf(ListIcon(list, 0)), (std::vector<int>{255, 254}));
}

TEST(PngImageListIcons, BeforeCommonControls6TheIconsAreMaskedOverEachItemsBackground) {
    TSystemFactsScope facts;
    // The version is set before the list is made and filled, so that every icon here is built
    // under the old rules.
    facts.SetComCtlVersion(5, 81);
    TPngImageList list(nullptr);
    FillList(list, {kGreen, kBlue});
    // The background belongs to one item. Changing it after the fill must renew that item's icon,
    // since the blue checked below is already mixed with it.
    list.PngImages()->GetItem(1)->SetBackground(MakeColor(40, 80, 160));
    IconPixels green = ListIcon(list, 0);
    ASSERT_EQ(green.colour.size(), 2u);
    // Green has alphas 255 and 0, so only its second pixel is masked out.
    EXPECT_EQ(green.mask, (std::vector<bool>{false, true}));
    EXPECT_EQ(green.colour[0] & 0xFFFFFF, 0x009600u);
    IconPixels blue = ListIcon(list, 1);
    EXPECT_EQ(blue.mask, (std::vector<bool>{false, false}));
    // Blue at alpha 128 over (40, 80, 160): (20, 40, 205).
    EXPECT_EQ(blue.colour[0] & 0xFFFFFF, 0x1428CDu);
    EXPECT_EQ(AlphaOf(blue), (std::vector<int>{0, 0})) << "no alpha, or the system would blend";
}

// --- Editing --------------------------------------------------------------------------

TEST(PngImageListEditing, IndicesOutsideTheListAndMissingImagesChangeNothing) {
    TPngImageList list(nullptr);
    FillList(list, {kRed, kGreen});
    TImageList other(nullptr);
    ChangeCounter changes(list);
    TBitmap image(2, 1, pf24bit);
    TIcon icon;
    // With two pictures the valid indices are 0 and 1, so -1 and 2 are the nearest bad ones.
    // Insert is tried at 3 because position 2 is the end of the list. The other entries pass a
    // null image, some of them at a valid index.
    const std::vector<std::function<void()>> edits = {
        [&] { list.Delete(-1); },
        [&] { list.Delete(2); },
        [&] { EXPECT_EQ(list.Add(nullptr, nullptr), -1); },
        [&] { EXPECT_EQ(list.AddIcon(nullptr), -1); },
        [&] { EXPECT_EQ(list.AddMasked(nullptr, clRed), -1); },
        [&] { EXPECT_EQ(list.AddImage(nullptr, 0), -1); },
        [&] { list.AddImages(nullptr); },
        [&] { list.Insert(0, nullptr, nullptr); },
        [&] { list.InsertIcon(0, nullptr); },
        [&] { list.InsertMasked(0, nullptr, clRed); },
        [&] { list.Insert(3, &image, nullptr); },
        [&] { list.Replace(0, nullptr, nullptr); },
        [&] { list.ReplaceIcon(0, nullptr); },
        [&] { list.ReplaceMasked(0, nullptr, clRed); },
        [&] { list.Replace(-1, &image, nullptr); },
        [&] { list.Replace(2, &image, nullptr); },
        [&] { list.ReplaceIcon(2, &icon); },
        [&] { list.ReplaceMasked(5, &image, clRed); },
        [&] { list.Move(-1, 0); },
        [&] { list.Move(0, 2); },
        [&] { list.Move(2, 0); },
    };
    // The first picture's bytes are taken before any edit, so that a Replace at index 0 that went
    // through would show even with the counts unchanged.
    const std::string red = Saved(list.PngImages()->GetItem(0)->PngImage());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // All edits run on the same list, and the trace names the entry that failed. After one
        // real failure, later entries may fail as a consequence.
        SCOPED_TRACE(i);
        edits[i]();
        EXPECT_EQ(list.PngImages()->Count(), 2);
        // The picture collection and the system list are two parallel stores, and each edit has to
        // leave them equally long.
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(changes.count, 0);
        EXPECT_EQ(Saved(list.PngImages()->GetItem(0)->PngImage()), red);
    }
    EXPECT_EQ(list.PngImages()->GetItem(-1), nullptr);
    EXPECT_EQ(list.PngImages()->GetItem(2), nullptr);
}

TEST(PngImageListEditing, TheOperationsEditThePicturesAndTheHandleTogether) {
    TPngImageList list(nullptr);
    FillList(list, {kRed, kGreen});
    ChangeCounter changes(list);
    // The order is read from the icons in the handle and not from the pictures, so it shows that
    // the system list followed the edit. Only the first pixel is looked at, and it must match one
    // of three exact colours.
    auto names = [&] {
        std::vector<std::string> order;
        for (int i = 0; i < list.PngImages()->Count(); ++i) {
            std::uint32_t c = ListIcon(list, i).colour[0] & 0xFFFFFF;
            order.push_back(c == 0xC80000 ? "red" : c == 0x009600 ? "green" : c == 0x0000FA ? "blue" : "other");
        }
        return order;
    };

    // A bitmap with a mask: the mask's red component is the alpha.
    TBitmap blue(2, 1, pf24bit), mask(2, 1, pf24bit);
    blue.Canvas()->Brush()->SetColor(MakeColor(0, 0, 250));
    blue.Canvas()->FillRect(Rect(0, 0, 2, 1));
    // Green and blue of the mask are 0, so alphas of 255 and 128 can only come from its red
    // component.
    SetPixel(mask.Canvas()->Handle(), 0, 0, RGB(255, 0, 0));
    SetPixel(mask.Canvas()->Handle(), 1, 0, RGB(128, 0, 0));
    EXPECT_EQ(list.Add(&blue, &mask), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 2)), (std::vector<int>{255, 128}));
    // At least one signal is asked for, not an exact number, so an edit may signal more than once.
    EXPECT_GE(changes.count, 1);

    // The last picture goes to the front and the others move up by one. The checks below cover the
    // icon's alpha as well as the picture itself.
    list.Move(2, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"blue", "red", "green"}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 0)), (std::vector<int>{255, 128})) << "the moved icon keeps its alpha";
    EXPECT_EQ(list.PngImages()->GetItem(0)->PngImage()->ReadPixel(0, 0), MakeColor(0, 0, 250));

    list.Delete(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"blue", "green"}));

    // A key colour: its pixels get alpha 0.
    TBitmap keyed(2, 1, pf24bit);
    SetPixel(keyed.Canvas()->Handle(), 0, 0, RGB(200, 0, 0));
    SetPixel(keyed.Canvas()->Handle(), 1, 0, RGB(1, 1, 1));
    // The second pixel equals the key and gets alpha 0, the first stays at 255. Green moves from
    // index 1 to 2 and must keep its own alphas there.
    list.InsertMasked(1, &keyed, MakeColor(1, 1, 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"blue", "red", "green"}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 1)), (std::vector<int>{255, 0}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 2)), (std::vector<int>{255, 0})) << "the icons after it keep theirs";

    // The same bitmap, now without mask or key colour, is opaque throughout: the pixel (1, 1, 1)
    // that was transparent at index 1 has alpha 255 here.
    list.Replace(0, &keyed, nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"red", "red", "green"}));
    EXPECT_EQ(AlphaOf(ListIcon(list, 0)), (std::vector<int>{255, 255}));

    // From another list: a PNG list gives its picture, a plain one its icon.
    TPngImageList source(nullptr);
    FillList(source, {kBlue});
    EXPECT_EQ(list.AddImage(&source, 0), 3);
    EXPECT_EQ(Saved(list.PngImages()->GetItem(3)->PngImage()), Saved(source.PngImages()->GetItem(0)->PngImage()));
    TImageList plain(nullptr);
    plain.SetSize(2, 1);
    plain.AddMasked(&keyed, MakeColor(1, 1, 1));
    // The key colour made the second pixel of the plain list's icon transparent, and that has to
    // arrive as alpha 0. The count goes from 3 to 4 with AddImage and to 5 here.
    list.AddImages(&plain);
    ASSERT_EQ(list.PngImages()->Count(), 5);
    EXPECT_EQ(AlphaOf(ListIcon(list, 4)), (std::vector<int>{255, 0}));

    list.Clear();
    EXPECT_EQ(list.PngImages()->Count(), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PngImageListEditing, ThroughThePlainListTheOperationsStayThePngLists) {
    TPngImageList png(nullptr);
    png.SetSize(2, 1);
    TImageList plain(nullptr);
    plain.SetSize(2, 1);
    TBitmap image(2, 1, pf24bit);
    // Both lists get the same calls through the base class, so the PNG list's own versions are
    // reached only if the calls are virtual.
    for (TCustomImageList* list : {static_cast<TCustomImageList*>(&png), static_cast<TCustomImageList*>(&plain)}) {
        EXPECT_EQ(list->Add(&image, nullptr), 0);
        EXPECT_EQ(list->AddMasked(&image, clRed), 1);
    }
    EXPECT_EQ(png.PngImages()->Count(), 2);
    EXPECT_EQ(plain.Count(), 2);
    // The plain list keeps its own rules: a bad index raises there.
    EXPECT_THROW(static_cast<TCustomImageList&>(plain).Delete(5), EInvalidOperation);
    // The same bad index that raises on the plain list is ignored here, even when called through
    // the base class.
    EXPECT_NO_THROW(static_cast<TCustomImageList&>(png).Delete(5));
    static_cast<TCustomImageList&>(png).Delete(0);
    EXPECT_EQ(png.PngImages()->Count(), 1);
    EXPECT_EQ(plain.Count(), 2);
}

TEST(PngImageListEditing, ANewSizeEmptiesTheListAndTheSameSizeKeepsIt) {
    TPngImageList list(nullptr);
    FillList(list, {kRed, kGreen});
    // Setting the size it already has must not count as a change, or every repeated assignment
    // would lose the pictures.
    list.SetWidth(2);
    list.SetHeight(1);
    EXPECT_EQ(list.PngImages()->Count(), 2);
    EXPECT_EQ(list.Count(), 2);
    list.SetWidth(16);
    EXPECT_EQ(list.PngImages()->Count(), 0);
    EXPECT_EQ(list.Count(), 0);
    // The width is 16 by now, so filling puts the list back to 2 x 1 before adding. The height can
    // then be tested on its own.
    FillList(list, {kRed});
    list.SetHeight(16);
    EXPECT_EQ(list.PngImages()->Count(), 0);
}

// --- Drawing --------------------------------------------------------------------------

TEST(PngImageListDrawing, DrawsItsPicturesItselfFadedWhenDisabled) {
    TPngImageList list(nullptr);
    FillList(list, {kRed});
    const std::string before = Saved(list.PngImages()->GetItem(0)->PngImage());
    TBitmap surface(2, 1, pf32bit);
    // The background is painted anew for each call, so no result depends on an earlier draw. A
    // failed read returns 0, which equals none of the expected colours.
    auto draw = [&](int index, bool enabled) {
        surface.Canvas()->Brush()->SetColor(MakeColor(40, 80, 160));
        surface.Canvas()->FillRect(Rect(0, 0, 2, 1));
        list.Draw(surface.Canvas(), 0, 0, index, enabled);
        surface.FreeContext();
        std::vector<std::uint32_t> p = BitmapPixels(surface.Handle(), 2, 1);
        return p.empty() ? 0u : p[0] & 0xFFFFFF;
    };
    EXPECT_EQ(draw(0, true), 0xC80000u);
    // Alpha 128: (128 x 200 + 127 x 40 + 255) >> 8 = 120, (127 x 80 + 255) >> 8 = 40, 80.
    EXPECT_EQ(draw(0, false), 0x782850u);
    EXPECT_EQ(Saved(list.PngImages()->GetItem(0)->PngImage()), before) << "the picture itself is untouched";
    // An index outside the list draws nothing: 0x2850A0 is the plain background (40, 80, 160).
    // Index 1 is the first one past the single picture.
    EXPECT_EQ(draw(-1, true), 0x2850A0u);
    EXPECT_EQ(draw(1, true), 0x2850A0u);
}

// --- Stored form ----------------------------------------------------------------------

// Counts the handles the list makes from its pictures.
class CountingPngImageList : public TPngImageList {
public:
    using TPngImageList::TPngImageList;
    // A rebuild counts only if it leaves a handle different from the one before, so calls that
    // build nothing are not counted. Handle is asked for only after HandleAllocated has confirmed
    // that there is one.
    void RebuildIcons() override {
        HIMAGELIST before = HandleAllocated() ? Handle() : nullptr;
        TPngImageList::RebuildIcons();
        if (HandleAllocated() && Handle() != before) ++rebuilds;
    }
    int rebuilds = 0;
};

std::string StreamText(TMemoryStream& stream) {
    // The length is passed explicitly because the stream holds zero bytes, at which a plain C
    // string would end.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

TEST(PngImageListStoring, RoundTripsThePicturesAndRebuildsTheHandleOnce) {
    TPngImageList source(nullptr);
    source.SetName(L"PngImageListZoom");
    FillList(source, {kRed, kBlue});
    source.PngImages()->GetItem(1)->SetBackground(MakeColor(1, 2, 3));
    source.PngImages()->GetItem(1)->SetName(L"Blue");
    source.SetEnabledImages(false);
    source.SetPngOptions(pngGrayscaleOnDisabled);
    TMemoryStream stream;
    stream.WriteComponent(&source);
    const std::string bytes = StreamText(stream);
    // The pattern is a length byte, the six letters of the name, one type byte and a four-byte
    // length of 0; 8 counts the first three parts. The literal is split after \x06 because the B
    // of Bitmap is a hex digit and would otherwise join the escape.
    EXPECT_NE(bytes.find(std::string("\x06" "Bitmap" "\x0A", 8) + std::string(4, '\0')), std::string::npos)
        << "a zero-length Bitmap";
    EXPECT_NE(bytes.find("PngImage.Data"), std::string::npos);
    // These 24 bytes are the 8-byte PNG signature, the length and type of IHDR, and the width and
    // height.
    EXPECT_NE(bytes.find(kBlue.substr(0, 24)), std::string::npos) << "the PNG file itself";

    stream.SetPosition(0);
    CountingPngImageList copy(nullptr);
    stream.ReadComponent(&copy);
    // Two pictures and several properties are read, yet the handle may be made only once, so
    // building has to wait until the reading is done.
    EXPECT_EQ(copy.rebuilds, 1);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Height(), 1);
    ASSERT_EQ(copy.PngImages()->Count(), 2);
    EXPECT_EQ(copy.Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Saved(copy.PngImages()->GetItem(i)->PngImage()), Saved(source.PngImages()->GetItem(i)->PngImage()));
    EXPECT_EQ(copy.PngImages()->GetItem(1)->Background(), MakeColor(1, 2, 3));
    EXPECT_EQ(copy.PngImages()->GetItem(1)->Name(), L"Blue");
    // The first item was never given a name and reports one made from its index.
    EXPECT_EQ(copy.PngImages()->GetItem(0)->Name(), L"PngImage0");
    EXPECT_FALSE(copy.EnabledImages());
    EXPECT_EQ(copy.PngOptions(), TPngOptions(pngGrayscaleOnDisabled));
}

TEST(PngImageListStoring, ADamagedPictureRaisesAndKeepsTheItemsBeforeIt) {
    TPngImageList source(nullptr);
    FillList(source, {kRed, kGreen});
    TMemoryStream stream;
    stream.WriteComponent(&source);
    std::string bytes = StreamText(stream);
    // The second picture's IDAT CRC, spoiled.
    std::size_t second = bytes.find("IDAT", bytes.find("PngImage.Data", bytes.find("PngImage.Data") + 1));
    ASSERT_NE(second, std::string::npos);
    // A PNG chunk has its length as four big-endian bytes in front of the type. The low two are
    // enough for such a small IDAT, and the casts keep bytes above 127 from turning negative.
    std::size_t length = (std::uint8_t(bytes[second - 2]) << 8) | std::uint8_t(bytes[second - 1]);
    // Four bytes of type and then the data are skipped, which lands on the first CRC byte. With a
    // length of 13 that is 17 bytes after the start of the type. An XOR with a value other than 0
    // is sure to change it.
    bytes[second + 4 + length] ^= 0x55;
    TMemoryStream damaged;
    damaged.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, so the stream has to be wound back before it can be
    // read.
    damaged.SetPosition(0);
    TPngImageList copy(nullptr);
    EXPECT_THROW(damaged.ReadComponent(&copy), EPngInvalidCRC);
    // Only the item before the damaged one is required; whether the damaged item itself stays in
    // the list is left open.
    ASSERT_GE(copy.PngImages()->Count(), 1);
    EXPECT_EQ(Saved(copy.PngImages()->GetItem(0)->PngImage()), Saved(source.PngImages()->GetItem(0)->PngImage()));
    EXPECT_EQ(copy.Count(), copy.PngImages()->Count()) << "the handle is rebuilt from what was read";
}

TEST(PngImageListStoring, AssigningAPngListCopiesItsPictures) {
    TPngImageList source(nullptr);
    FillList(source, {kRed, kGreen});
    source.SetEnabledImages(false);
    source.SetPngOptions(0);
    TPngImageList copy(nullptr);
    // The pictures and the enabled state go over to the copy, while the options remain the copy's
    // own.
    copy.Assign(&source);
    ASSERT_EQ(copy.PngImages()->Count(), 2);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(Saved(copy.PngImages()->GetItem(1)->PngImage()), Saved(source.PngImages()->GetItem(1)->PngImage()));
    EXPECT_FALSE(copy.EnabledImages());
    EXPECT_EQ(copy.PngOptions(), DefaultPngOptions) << "the options are not copied";
}

}  // namespace
