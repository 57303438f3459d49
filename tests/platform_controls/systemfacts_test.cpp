// The system-facts seam and the theme services (bound through the run-time
// binder), under
// Wine with the program's manifest.
#include "platform/graphics/systemfacts.h"
#include "platform/controls/themes.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/binder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <vsstyle.h>

#include <vector>

namespace {

// ---------------------------------------------------------------------------
// System facts
// ---------------------------------------------------------------------------

TEST(SystemFacts, WindowsVersionIsTheSystemsUnlessAScopeSetsIt) {
    OSVERSIONINFOW info{};
    // GetVersionExW reads this size to learn which structure it was given and fails if it is not
    // filled in first.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // An assertion rather than an expectation, because after a failed call the comparisons below
    // would only test against the zeros in info.
    ASSERT_TRUE(GetVersionExW(&info));
#pragma GCC diagnostic pop
    // Read before any scope exists, so it can also serve as the value to return to once both
    // scopes have ended.
    const TWindowsVersion real = WindowsVersion();
    EXPECT_EQ(real.Major, static_cast<int>(info.dwMajorVersion));
    EXPECT_EQ(real.Minor, static_cast<int>(info.dwMinorVersion));
    EXPECT_EQ(real.Build, static_cast<int>(info.dwBuildNumber));
    EXPECT_EQ(real.PlatformId, info.dwPlatformId);
    {
        // Scopes nest and end in reverse order: the inner one covers the outer one's 5.1 with
        // 10.0, and its end uncovers 5.1 again.
        TSystemFactsScope outer;
        outer.SetWindowsVersion(5, 1, 2600);
        EXPECT_EQ(WindowsVersion().Major, 5);
        EXPECT_EQ(WindowsVersion().Minor, 1);
        EXPECT_EQ(WindowsVersion().Build, 2600);
        {
            TSystemFactsScope inner;
            inner.SetWindowsVersion(10, 0);
            EXPECT_EQ(WindowsVersion().Major, 10);
            // A fact the inner scope does not set comes from the outer one.
            outer.SetComCtlVersion(5, 81);
            // The major version sits in the high 16 bits and the minor in the low 16, so 5.81
            // reads as 0x0005 and 0x0051 (81 is 0x51). The outer scope was set while the inner one
            // was already alive, so the inner scope must pass the question on when asked, not rely
            // on a copy taken when it was made.
            EXPECT_EQ(ComCtlVersion(), 0x00050051u);
        }
        EXPECT_EQ(WindowsVersion().Major, 5);
    }
    EXPECT_EQ(WindowsVersion().Major, real.Major);
    EXPECT_EQ(WindowsVersion().Build, real.Build);
}

TEST(SystemFacts, TheManifestsCommonControlsReportVersionSix) {
    // Wine's version-6 library says 5.81 of itself; the program's manifest
    // has loaded it from the side-by-side store, which makes it 6.0.
    EXPECT_EQ(ComCtlVersion(), ComCtlVersion6);
    {
        TSystemFactsScope facts;
        facts.SetComCtlVersion(5, 81);
        EXPECT_EQ(ComCtlVersion() >> 16, 5u);
        EXPECT_EQ(ComCtlVersion() & 0xFFFF, 81u);
    }
    EXPECT_EQ(ComCtlVersion(), ComCtlVersion6);
}

TEST(SystemFacts, ThemesAreOnInTheTestPrefixAndTheSeamForcesEitherSide) {
    EXPECT_TRUE(ThemeServices()->ThemesEnabled()) << "Wine's light theme is active in a new prefix";
    // Themes are on to begin with, so false shows that the scope overrides the system and true
    // that forcing the present state does no harm. Each pass has its own scope, which ends before
    // the next begins.
    for (bool forced : {false, true}) {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(forced);
        EXPECT_EQ(ThemeServices()->ThemesEnabled(), forced);
    }
    EXPECT_TRUE(ThemeServices()->ThemesEnabled());
}

// ---------------------------------------------------------------------------
// The theme services' binding
// ---------------------------------------------------------------------------

// A 32-bit picture filled white, and a count of the pixels that changed.
class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height stores the rows top-down. At 32 bits a pixel the rows need no padding,
        // so the picture can be walked as one flat array of width * height values.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The pixels belong to the bitmap, so this pointer is good only as long as bitmap_ holds
        // it and is not freed separately.
        bits_ = static_cast<DWORD*>(bits);
        dc_.Reset(CreateCompatibleDC(nullptr));
        old_ = SelectObject(dc_.Get(), bitmap_.Get());
        for (int i = 0; i < width * height; ++i) bits_[i] = 0x00FFFFFF;
    }
    // GDI does not delete a bitmap that is still selected into a device context. The destructor
    // body runs before the members are destroyed, so putting the old object back here frees the
    // bitmap for deletion.
    ~Picture() { SelectObject(dc_.Get(), old_); }
    HDC DC() const { return dc_.Get(); }
    // GDI may batch its drawing, so the flush has to come before the memory is read directly. The
    // mask leaves out the top byte, which is no part of the colour: 0xFFFFFFFF still counts as
    // white. A pixel painted white therefore counts as unchanged.
    int Changed() const {
        GdiFlush();
        int n = 0;
        for (int i = 0; i < width_ * height_; ++i) n += (bits_[i] & 0x00FFFFFF) != 0x00FFFFFF ? 1 : 0;
        return n;
    }

private:
    int width_, height_;
    TBitmapHandle bitmap_;
    TMemoryDC dc_;
    HGDIOBJ old_ = nullptr;
    DWORD* bits_ = nullptr;
};

TEST(ThemeBinding, AMissingNameOrLibraryTurnsThemesOff) {
    // This one object is asked before, during and after both scripts, so its answers must follow
    // the script in force and not a result kept from an earlier call.
    TRuntimeLibrary uxtheme(L"uxtheme.dll");
    ASSERT_TRUE(uxtheme.Loaded());
    ASSERT_NE(uxtheme.Bind("IsThemeActive"), nullptr);
    {
        TBinderScript seam;
        // The library is named in capitals here and in small letters above; the script has to
        // match it regardless of case.
        seam.MakeMissing(L"UXTHEME.DLL", "IsThemeActive");
        EXPECT_EQ(uxtheme.Bind("IsThemeActive"), nullptr);
        EXPECT_NE(uxtheme.Bind("IsAppThemed"), nullptr) << "the other names stay bound";
        EXPECT_TRUE(uxtheme.Loaded());
        // The feature that needs the name turns itself off.
        EXPECT_FALSE(ThemeServices()->ThemesEnabled());
    }
    EXPECT_NE(uxtheme.Bind("IsThemeActive"), nullptr);
    EXPECT_TRUE(ThemeServices()->ThemesEnabled());
    {
        TBinderScript seam;
        // Unlike a single missing name, a missing library makes Loaded() false and leaves every
        // name tried here unbound; OpenTheme then returns an empty handle instead of failing.
        seam.MakeLibraryMissing(L"uxtheme.dll");
        EXPECT_FALSE(uxtheme.Loaded());
        EXPECT_EQ(uxtheme.Bind("IsAppThemed"), nullptr);
        EXPECT_FALSE(ThemeServices()->ThemesEnabled());
        EXPECT_FALSE(ThemeServices()->OpenTheme(nullptr, L"progress"));
    }
    EXPECT_TRUE(uxtheme.Loaded());
}

// A pass-through of DrawThemeBackground: records part, state and rectangle.
using DrawThemeBackgroundProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
// Filled in by Wrap through the address the test passes, and called by the recorder, so it must be
// set before the first wrapped draw.
FARPROC g_realDrawThemeBackground = nullptr;
// The rectangle is held by value, since the caller's pointer need not outlive the call.
struct DrawCall {
    int part, state;
    RECT rect;
};
// A global because the wrapped function must keep the system's signature, which has no room for a
// context pointer. The test clears it before wrapping.
std::vector<DrawCall> g_drawCalls;
HRESULT WINAPI RecordingDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                            const RECT* clip) {
    g_drawCalls.push_back({part, state, *rect});
    auto real = reinterpret_cast<DrawThemeBackgroundProc>(reinterpret_cast<void*>(g_realDrawThemeBackground));
    return real(theme, dc, part, state, rect, clip);
}

TEST(ThemeBinding, AWrappedEntrySeesWhatTheThemeServicesDraw) {
    TBinderScript seam;
    g_drawCalls.clear();
    g_realDrawThemeBackground = nullptr;
    // Wrapped before the theme is opened and drawn, so that the draw below goes through the
    // recorder.
    seam.Wrap(L"uxtheme.dll", "DrawThemeBackground",
              reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingDrawThemeBackground)),
              &g_realDrawThemeBackground);
    TThemeHandle theme = ThemeServices()->OpenTheme(nullptr, L"button");
    ASSERT_TRUE(theme);
    Picture picture(40, 20);
    EXPECT_TRUE(ThemeServices()->DrawElement(theme.Get(), picture.DC(), BP_PUSHBUTTON, PBS_HOT, TRect{2, 3, 38, 19}));
    // Stops the test here if nothing was recorded, as the lines below index the first entry.
    ASSERT_EQ(g_drawCalls.size(), 1u);
    EXPECT_EQ(g_drawCalls[0].part, BP_PUSHBUTTON);
    EXPECT_EQ(g_drawCalls[0].state, PBS_HOT);
    EXPECT_EQ(g_drawCalls[0].rect.left, 2);
    EXPECT_EQ(g_drawCalls[0].rect.bottom, 19);
    // The real entry drew: the system's answer came back unchanged.
    EXPECT_GT(picture.Changed(), 0);
}

// ---------------------------------------------------------------------------
// Theme services
// ---------------------------------------------------------------------------

TEST(ThemeServices, AProgressBarDrawsAndItsContentLiesInside) {
    // The count is compared with this starting value, not with zero, so theme handles already
    // alive elsewhere do not matter. The inner block makes the handle close before the final
    // comparison.
    const int themesBefore = LiveHandleCount(THandleKind::Theme);
    {
        TThemeHandle theme = ThemeServices()->OpenTheme(nullptr, L"progress");
        ASSERT_TRUE(theme);
        EXPECT_EQ(LiveHandleCount(THandleKind::Theme), themesBefore + 1);
        Picture picture(100, 20);
        const TRect rect{0, 0, 100, 20};
        EXPECT_TRUE(ThemeServices()->DrawElement(theme.Get(), picture.DC(), PP_BAR, 0, rect));
        EXPECT_GT(picture.Changed(), 0);
        const TRect content = ThemeServices()->ContentRect(theme.Get(), picture.DC(), PP_BAR, 0, rect);
        // The content may touch the bar's edges, so these four comparisons allow equality; the two
        // after them are strict, so an empty or inverted rectangle fails.
        EXPECT_GE(content.left, rect.left);
        EXPECT_GE(content.top, rect.top);
        EXPECT_LE(content.right, rect.right);
        EXPECT_LE(content.bottom, rect.bottom);
        EXPECT_LT(content.left, content.right);
        EXPECT_LT(content.top, content.bottom);
    }
    EXPECT_EQ(LiveHandleCount(THandleKind::Theme), themesBefore);
}

TEST(ThemeServices, AnUnknownClassOrThemesOffOpenNothingAndDrawNothing) {
    const int themesBefore = LiveHandleCount(THandleKind::Theme);
    const TRect rect{0, 0, 100, 20};
    {
        TThemeHandle theme;
        ASSERT_NO_THROW(theme = ThemeServices()->OpenTheme(nullptr, L"NoSuchThemeClassAnywhere"));
        EXPECT_FALSE(theme);
        Picture picture(100, 20);
        // The empty handle is passed on deliberately: drawing must report false and leave the
        // picture white, and ContentRect must give back the whole rectangle, so a caller can go on
        // without a theme.
        EXPECT_FALSE(ThemeServices()->DrawElement(theme.Get(), picture.DC(), PP_BAR, 0, rect));
        EXPECT_EQ(picture.Changed(), 0);
        const TRect content = ThemeServices()->ContentRect(theme.Get(), picture.DC(), PP_BAR, 0, rect);
        EXPECT_TRUE(EqualRect(&content, &rect));
    }
    {
        TSystemFactsScope facts;
        // The progress class opens when themes are on, as the test above shows, so the empty
        // handle here comes from the forced setting and not from the class name.
        facts.SetThemesEnabled(false);
        EXPECT_FALSE(ThemeServices()->OpenTheme(nullptr, L"progress"));
    }
    EXPECT_EQ(LiveHandleCount(THandleKind::Theme), themesBefore);
}

}  // namespace
