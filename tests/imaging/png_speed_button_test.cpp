// The PNG speed button on a form, as it paints: where its picture goes,
// how it shows while pressed and disabled, the picture taken from its
// action, and its stored form.
#include "imaging/PngImageList.h"
#include "imaging/PngSpeedButton.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/streams.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 16 x 16 picture of one colour at one alpha.
std::unique_ptr<TPNGObject> SolidPicture(int r, int g, int b, int a) {
    // Four bytes a pixel in the order red, green, blue, alpha, so a row is 64 bytes. Values above
    // 127 may turn negative in a char, but the byte stays the same.
    std::string row;
    for (int x = 0; x < 16; ++x) row += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b),
                                         static_cast<char>(a)};
    auto png = std::make_unique<TPNGObject>();
    // Bit depth 8 and colour type 6, which in PNG is truecolour with alpha, matching the four-byte
    // pixels of the row.
    std::string file = MakePng(16, 16, 8, 6, std::vector<std::string>(16, row));
    MemorySource source(file);
    png->LoadFromStream(source);
    return png;
}

// (a x s + (255 - a) x d + 255) >> 8 per channel.
TColor Blend(TColor s, TColor d, int a) {
    // Adding 255 before the shift keeps the ends exact: at a = 255 the source comes back
    // unchanged, at a = 0 the background. For a = 128, 200 over 240 gives (25600 + 30480 + 255) >>
    // 8 = 220.
    auto mix = [a](int sc, int dc) { return static_cast<std::uint8_t>((a * sc + (255 - a) * dc + 255) >> 8); };
    return MakeColor(mix(ColorRed(s), ColorRed(d)), mix(ColorGreen(s), ColorGreen(d)), mix(ColorBlue(s), ColorBlue(d)));
}

// The size is passed along because the stored form is binary and may hold zero bytes, at which a
// plain C string would end.
std::string StoredBytes(TComponent* component) {
    TMemoryStream stream;
    stream.WriteComponent(component);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

constexpr TColor kButtonRed = MakeColor(200, 0, 0);

class PngSpeedButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(60, 60, 200, 120);
        button = new TPngSpeedButton(form);
        button->SetName(L"ButtonZoomIn");
        button->SetFlat(true);
        // With no caption a 16 x 16 picture is centred: (25 - 16) / 2 = 4 across and (28 - 16) / 2
        // = 6 down, the position the tests expect.
        button->SetBounds(10, 10, 25, 28);
        button->SetParent(form);
    }
    // Freeing the form is enough, as the button and the other components the tests make with new
    // have it as their owner.
    void TearDown() override { form->Free(); }

    // The button as it paints now.
    TWindowCapture Capture() { return CaptureControl(button); }

    // Whether the 16 x 16 square at (x, y) is exactly colour, and the
    // pixels just outside it are not.
    static bool SquareAt(const TWindowCapture& c, int x, int y, TColor colour) {
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                if (c.Pixel(x + dx, y + dy) != colour) return false;
        // Four probes stand for the whole surround: left of and above the first corner, right of
        // and below the last. A picture that is shifted or too large fails here.
        return c.Pixel(x - 1, y) != colour && c.Pixel(x, y - 1) != colour && c.Pixel(x + 16, y + 15) != colour &&
               c.Pixel(x + 15, y + 16) != colour;
    }

    TForm* form = nullptr;
    TPngSpeedButton* button = nullptr;
};

TEST_F(PngSpeedButtonTest, APictureWithoutCaptionSitsAt4x6AndMovesWhenPressed) {
    // The temporary picture is gone after this statement, so the captures below need the button to
    // hold its own copy.
    button->SetPngImage(SolidPicture(200, 0, 0, 255).get());
    EXPECT_EQ(button->Glyph()->Width(), 16) << "the placeholder has the picture's size";
    EXPECT_TRUE(SquareAt(Capture(), 4, 6, kButtonRed));
    button->SetGroupIndex(1);
    button->SetDown(true);
    // Pressed, the picture moves one pixel right and one down.
    EXPECT_TRUE(SquareAt(Capture(), 5, 7, kButtonRed));
    button->SetDown(false);
    button->SetAllowAllUp(true);
    // Asked again once AllowAllUp is on, so that a group wanting one button down cannot hold it
    // pressed.
    button->SetDown(false);
    button->SetPngImage(nullptr);
    EXPECT_TRUE(button->PngImage()->Empty());
    EXPECT_TRUE(button->Glyph()->Empty());
    TWindowCapture blank = Capture();
    EXPECT_NE(blank.Pixel(4, 6), kButtonRed);
    // The middle of the square, 8 pixels in from its corner at (4, 6).
    EXPECT_NE(blank.Pixel(12, 14), kButtonRed);
}

TEST_F(PngSpeedButtonTest, DisabledThePictureIsDrawnWithItsOptions) {
    button->SetPngImage(SolidPicture(200, 0, 0, 255).get());
    button->SetEnabled(false);
    TWindowCapture faded = Capture();
    // Taken outside the picture, so the expected blends follow whatever face colour the system
    // uses.
    const TColor face = faded.Pixel(1, 1);
    // No options were set yet, so this also pins the default: blending at alpha 128.
    EXPECT_TRUE(SquareAt(faded, 4, 6, Blend(kButtonRed, face, 128)));
    button->SetPngOptions(pngBlendOnDisabled | pngGrayscaleOnDisabled);
    // Red 200 becomes grey 60, three tenths of it, where a plain average would give 67. The grey
    // is then blended with the face.
    EXPECT_TRUE(SquareAt(Capture(), 4, 6, Blend(MakeColor(60, 60, 60), face, 128)));
    button->SetPngOptions(0);
    EXPECT_TRUE(SquareAt(Capture(), 4, 6, kButtonRed));
    button->SetEnabled(true);
    button->SetPngOptions(pngBlendOnDisabled);
    EXPECT_TRUE(SquareAt(Capture(), 4, 6, kButtonRed)) << "enabled, the options do nothing";
}

TEST_F(PngSpeedButtonTest, WithoutAPictureItShowsItsActionsImageWhichIsNotStored) {
    auto* images = new TPngImageList(form);
    images->PngImages()->Add()->SetPngImage(SolidPicture(0, 0, 250, 255).get());
    auto* list = new TActionList(form);
    list->SetImages(images);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetImageIndex(0);
    button->SetAction(action);
    ASSERT_TRUE(button->ImageFromAction());
    EXPECT_EQ(SaveReader1(*button->PngImage()), SaveReader1(*images->PngImages()->GetItem(0)->PngImage()));
    EXPECT_TRUE(SquareAt(Capture(), 4, 6, MakeColor(0, 0, 250)));
    // The binary form spells property names out, so a search finds them. The opposite check below
    // shows that the name does appear once a picture is stored.
    EXPECT_EQ(StoredBytes(button).find("PngImage.Data"), std::string::npos);

    // A picture of its own is stored, and a later action change keeps it.
    button->SetPngImage(SolidPicture(200, 0, 0, 255).get());
    EXPECT_FALSE(button->ImageFromAction());
    EXPECT_NE(StoredBytes(button).find("PngImage.Data"), std::string::npos);
    action->SetCaption(L"Zoom");
    // Proves the action's change reached the button, so the picture checked next survived a real
    // update.
    EXPECT_EQ(button->Caption(), L"Zoom");
    EXPECT_EQ(button->PngImage()->ReadPixel(0, 0), kButtonRed);
    EXPECT_FALSE(button->ImageFromAction());

    // From a plain image list: the entry's icon, alpha from its mask.
    auto* plainImages = new TImageList(form);
    TBitmap green(16, 16, pf24bit);
    green.Canvas()->Brush()->SetColor(MakeColor(0, 150, 0));
    green.Canvas()->FillRect(Rect(0, 0, 16, 16));
    plainImages->Add(&green, nullptr);
    auto* plainList = new TActionList(form);
    plainList->SetImages(plainImages);
    auto* other = new TAction(form);
    other->SetActionList(plainList);
    other->SetImageIndex(0);
    auto* second = new TPngSpeedButton(form);
    second->SetAction(other);
    ASSERT_TRUE(second->ImageFromAction());
    EXPECT_EQ(second->PngImage()->ReadPixel(3, 3), MakeColor(0, 150, 0));
    // The bitmap has 24 bits and was added without a mask, so every pixel should count as opaque.
    EXPECT_EQ(second->PngImage()->AlphaRowAddress(3)[3], 255);
}

TEST_F(PngSpeedButtonTest, ItsOwnPictureAndOptionsRoundTripThroughTheStoredForm) {
    button->SetPngImage(SolidPicture(200, 0, 0, 255).get());
    // Differs from the default blend, so a copy that failed to read the options would be noticed.
    button->SetPngOptions(pngGrayscaleOnDisabled);
    TMemoryStream stream;
    stream.WriteComponent(button);
    // Writing leaves the position at the end, and reading starts from the current position.
    stream.SetPosition(0);
    // Without an owner, the copy can take the stored name while the original still bears it on the
    // form.
    TPngSpeedButton copy(nullptr);
    stream.ReadComponent(&copy);
    EXPECT_EQ(copy.Name(), L"ButtonZoomIn");
    EXPECT_EQ(SaveReader1(*copy.PngImage()), SaveReader1(*button->PngImage()));
    EXPECT_EQ(copy.PngOptions(), TPngOptions(pngGrayscaleOnDisabled));
    EXPECT_EQ(copy.Glyph()->Width(), 16) << "loading builds the placeholder";
    EXPECT_FALSE(copy.ImageFromAction());
}

}  // namespace
