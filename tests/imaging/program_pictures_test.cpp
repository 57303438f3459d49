// The program's own pictures, as the build puts them beside the program: the
// splash window can only blend a 32-bit picture with per-pixel alpha, and the
// welcome dialog sizes itself to its picture.
#include "imaging/GraphicLib_picture.h"
#include "imaging/imaging_units.h"
#include "platform/rtl/streams.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The folder of this test program, where the build copies the pictures as
// it does beside the editor.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Loads a picture file with the second reader, through the class library's
// file stream, as the picture classes will.
void LoadPicture(const std::wstring& name, DibImage& image) {
    TFileStream file(ProgramFolder() + name, fmOpenRead | fmShareDenyWrite);
    StreamSource source(file);
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader reader(manager, properties);
    reader.LoadFromStream(source, image);
}

TEST(ProgramPictures, SplashIsThirtyTwoBitsWithSoftEdges) {
    DibImage splash;
    ASSERT_NO_THROW(LoadPicture(L"splash.png", splash));
    ASSERT_EQ(splash.BitCount(), 32);
    ASSERT_GT(splash.Width(), 0u);
    ASSERT_GT(splash.Height(), 0u);

    // Alpha at the corners (outside the rounded card and its shadow), in the
    // middle (the card), and the number of partly transparent pixels (the
    // shadow and the anti-aliased corners).
    Rgba pixels = ResolveReader2(splash);
    auto alpha = [&](std::uint32_t x, std::uint32_t y) { return pixels.bytes[4 * (std::size_t(y) * pixels.width + x) + 3]; };
    std::uint32_t right = pixels.width - 1, bottom = pixels.height - 1;
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(right, 0), 0);
    EXPECT_EQ(alpha(0, bottom), 0);
    EXPECT_EQ(alpha(right, bottom), 0);
    EXPECT_EQ(alpha(pixels.width / 2, pixels.height / 2), 255);
    std::size_t partial = 0;
    for (std::size_t i = 3; i < pixels.bytes.size(); i += 4)
        if (pixels.bytes[i] > 0 && pixels.bytes[i] < 255) ++partial;
    // A soft edge all round the picture is at least a pixel wide.
    EXPECT_GT(partial, std::size_t(pixels.width + pixels.height) * 2);
}

// As the splash window loads it: a TPNGGraphic made by its constructor,
// loaded from the file, giving a 32-bit bitmap with the alpha bytes.
TEST(ProgramPictures, SplashLoadsAsAThirtyTwoBitBitmap) {
    TPNGGraphic splash;
    splash.LoadFromFile(ProgramFolder() + L"splash.png");
    ASSERT_EQ(splash.PixelFormat(), pf32bit);
    int bottom = splash.Height() - 1;
    auto alpha = [&](int x, int y) { return static_cast<const std::uint8_t*>(splash.ScanLine(y))[4 * x + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(splash.Width() - 1, bottom), 0);
    EXPECT_EQ(alpha(splash.Width() / 2, splash.Height() / 2), 255);
}

// As the welcome dialog loads it: through the picture-format registry.
TEST(ProgramPictures, WelcomeLoadsThroughThePictureRegistry) {
    StartImaging();
    TPicture picture;
    picture.LoadFromFile(ProgramFolder() + L"welcome.png");
    EXPECT_NE(dynamic_cast<TPNGGraphic*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 590);
    EXPECT_EQ(picture.Height(), 284);
}

TEST(ProgramPictures, WelcomePictureHasTheWelcomeDialogsSize) {
    DibImage welcome;
    ASSERT_NO_THROW(LoadPicture(L"welcome.png", welcome));
    EXPECT_EQ(welcome.Width(), 590u);
    EXPECT_EQ(welcome.Height(), 284u);
    EXPECT_GE(welcome.BitCount(), 24);
}

}  // namespace
