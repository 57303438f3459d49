// The shell style's resources: without the system's entry point (as under
// Wine), and with the small module of the tests read through the
// system-facts seam: bitmaps by identifier, the fonts from its style text,
// and the counting rule of the group.
#include "tests/navbar_xpviews/xptest.h"

#include "ui/navbar/views/dxNavBarShellStyle.h"

#include "platform/graphics/systemfacts.h"
#include "tests/support/viewstest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xptest::Web;

// The identifiers the nil checks walk, so that a bitmap that survives a release or a failed load
// is reported with its identifier. A new identifier has to be added here as well, or those checks
// pass over it.
constexpr TdxShellStyleBitmap AllBitmaps[] = {
    ssbExpandedSign,        ssbExpandedSignHot,        ssbCollapsedSign,        ssbCollapsedSignHot,
    ssbSpecialExpandedSign, ssbSpecialExpandedSignHot, ssbSpecialCollapsedSign, ssbSpecialCollapsedSignHot,
    ssbSpecialCaption,      ssbCaption,                ssbBackground};

// The result is a COLORREF, red in the low byte, and so compares directly with RGB(). The bitmap
// is dereferenced unchecked: callers assert that it is not null first.
COLORREF PixelOf(TBitmap* bitmap) { return GetPixel(bitmap->Canvas()->Handle(), 0, 0); }

TEST(ShellStyleTest, WineHasNoShellStyleEntryAndNothingLoads) {
    // Under Wine shell32 does not export the entry: the program's own path.
    TRuntimeLibrary shell32(L"shell32.dll");
    ASSERT_TRUE(shell32.Loaded());
    EXPECT_EQ(shell32.Bind("SHGetShellStyleHInstance"), nullptr) << "this Wine has a shell style: see the note";

    // The count is shared by the whole program, so the checks around the acquire and its release
    // are relative to the value found here.
    const int before = ShellStyleUserCount();
    AcquireShellStyle();
    EXPECT_EQ(ShellStyleUserCount(), before + 1);
    EXPECT_FALSE(ShellStyleAvailable());
    EXPECT_EQ(ShellStyleInstance(), nullptr);
    for (TdxShellStyleBitmap id : AllBitmaps) EXPECT_EQ(ShellStyleBitmap(id), nullptr) << id;
    EXPECT_EQ(LoadShellStyleBitmap(ssbCaption), nullptr);
    EXPECT_EQ(LoadShellStyleText(L"CPWEBVW.CSS"), "");
    EXPECT_EQ(ShellStyleGroupBorderColor(), clNone);
    ASSERT_NE(ShellStyleLinkFont(), nullptr) << "the fonts exist while acquired";
    // With one user the refresh tries to load again; finding nothing, it must neither lose that
    // user nor count a new one.
    RefreshShellStyle();
    EXPECT_EQ(ShellStyleUserCount(), before + 1);
    EXPECT_FALSE(ShellStyleAvailable());
    ReleaseShellStyle();
    EXPECT_EQ(ShellStyleUserCount(), before);
    ReleaseShellStyle();  // a release at 0 does nothing
    EXPECT_EQ(ShellStyleUserCount(), 0);
    EXPECT_EQ(ShellStyleLinkFont(), nullptr);
}

class ShellStyleModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = xptest::LoadShellStyleModule();
        ASSERT_TRUE(module->Loaded()) << "the test module beside the program";
        // The seam has to answer before a test acquires the style, because the first acquire is
        // what loads from the instance.
        facts.SetShellStyleInstance(module->Module());
    }
    // A failed ASSERT leaves a test before its own releases. This loop gives back what is still
    // held, so that the next test starts at 0, and it runs while the module is loaded and the seam
    // is in place, since the members go only later.
    void TearDown() override {
        while (ShellStyleUserCount() > 0) ReleaseShellStyle();
    }

    // Declared before facts and so destroyed after it: the seam stops handing out the instance
    // before the module is unloaded.
    std::unique_ptr<TRuntimeLibrary> module;
    TSystemFactsScope facts;
};

TEST_F(ShellStyleModuleTest, TheModulesBitmapsLoadByIdentifierAndTheMissingOnesAreNil) {
    AcquireShellStyle();
    ASSERT_TRUE(ShellStyleAvailable());
    EXPECT_EQ(ShellStyleInstance(), module->Module());
    struct TCase {
        TdxShellStyleBitmap ID;
        int Width, Height;
        COLORREF Pixel;
    };
    // The six colours differ from each other, so two identifiers that were swapped would fail here
    // even where the sizes are equal, as with the four signs.
    const TCase present[] = {
        {ssbExpandedSign, 22, 22, RGB(255, 0, 0)},     {ssbExpandedSignHot, 22, 22, RGB(0, 255, 0)},
        {ssbCollapsedSign, 22, 22, RGB(0, 0, 255)},    {ssbCollapsedSignHot, 22, 22, RGB(255, 255, 0)},
        {ssbCaption, 40, 25, RGB(0, 128, 128)},        {ssbBackground, 16, 16, RGB(128, 0, 128)},
    };
    for (const TCase& c : present) {
        TBitmap* bitmap = ShellStyleBitmap(c.ID);
        ASSERT_NE(bitmap, nullptr) << c.ID;
        EXPECT_EQ(bitmap->GetWidth(), c.Width) << c.ID;
        EXPECT_EQ(bitmap->GetHeight(), c.Height) << c.ID;
        EXPECT_EQ(PixelOf(bitmap), c.Pixel) << c.ID;
    }
    for (TdxShellStyleBitmap id : {ssbSpecialExpandedSign, ssbSpecialExpandedSignHot, ssbSpecialCollapsedSign,
                                   ssbSpecialCollapsedSignHot, ssbSpecialCaption})
        EXPECT_EQ(ShellStyleBitmap(id), nullptr) << id;
    EXPECT_EQ(LoadShellStyleBitmap(999), nullptr);
    EXPECT_EQ(LoadShellStyleText(L"NOSUCH.CSS"), "");
    EXPECT_NE(LoadShellStyleText(L"CPWEBVW.CSS").find(".learnaboutbox {border: 1px solid #7B9EBD}"),
              std::string::npos);
}

TEST_F(ShellStyleModuleTest, TheFontsAndTheBorderFollowTheModulesStyleText) {
    AcquireShellStyle();
    // The two hot fonts agree in size, colour and underline; the weight alone tells them apart, so
    // the bold column is what catches a mix-up between them.
    xptest::ExpectFonts({
        {"link", ShellStyleLinkFont(), 9, Web(0x215DC6), false, false},
        {"hot link", ShellStyleLinkHotFont(), 10, Web(0x428EFF), false, true},
        {"group caption", ShellStyleGroupCaptionFont(), 11, Web(0x0A246A), true, false},
        {"hot group caption", ShellStyleGroupCaptionHotFont(), 10, Web(0x428EFF), true, true},
    });
    EXPECT_EQ(ShellStyleGroupBorderColor(), Web(0x7B9EBD));
}

TEST_F(ShellStyleModuleTest, ARefreshWhileAcquiredTakesTheModuleAndLoadsAgain) {
    RefreshShellStyle();
    EXPECT_FALSE(ShellStyleAvailable()) << "a refresh at 0 loads nothing";
    // Acquired twice, so that the refreshes below have a count of 2 to keep and the first release
    // can be seen to free nothing.
    AcquireShellStyle();
    AcquireShellStyle();
    ASSERT_NE(ShellStyleBitmap(ssbCaption), nullptr);
    {
        // The system's style gone: the refresh frees everything and finds
        // nothing to load.
        TSystemFactsScope none;
        // This scope overrides the one of the fixture. When it ends, the fixture's module answers
        // again, which the refresh after the block relies on.
        none.SetShellStyleInstance(nullptr);
        RefreshShellStyle();
        EXPECT_FALSE(ShellStyleAvailable());
        EXPECT_EQ(ShellStyleBitmap(ssbCaption), nullptr);
        EXPECT_EQ(ShellStyleGroupBorderColor(), clNone);
        EXPECT_EQ(ShellStyleLinkFont()->Color(), clWindowText) << "the message font's colour again";
    }
    RefreshShellStyle();
    EXPECT_EQ(ShellStyleInstance(), module->Module());
    EXPECT_NE(ShellStyleBitmap(ssbCaption), nullptr);
    EXPECT_EQ(ShellStyleGroupBorderColor(), Web(0x7B9EBD));
    EXPECT_EQ(ShellStyleUserCount(), 2);

    ReleaseShellStyle();
    EXPECT_TRUE(ShellStyleAvailable()) << "still held once";
    ReleaseShellStyle();
    EXPECT_EQ(ShellStyleInstance(), nullptr);
    EXPECT_EQ(ShellStyleGroupBorderColor(), clNone);
    for (TdxShellStyleBitmap id : AllBitmaps) EXPECT_EQ(ShellStyleBitmap(id), nullptr) << id;
    EXPECT_EQ(ShellStyleLinkFont(), nullptr);

    // After the count has been at 0 an acquire has to load everything anew, not hand out what was
    // freed.
    AcquireShellStyle();
    ASSERT_NE(ShellStyleBitmap(ssbExpandedSign), nullptr) << "fresh bitmaps";
    EXPECT_EQ(PixelOf(ShellStyleBitmap(ssbExpandedSign)), RGB(255, 0, 0));
    EXPECT_EQ(ShellStyleGroupBorderColor(), Web(0x7B9EBD));
}

}  // namespace
