// Layered glow windows: the fade pushed through the bound update call, the
// picture's opacity from its mask, and the window on the screen.
#include "skin/sputils.h"

#include "platform/controls/systemfacts.h"
#include "platform/rtl/binder.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace skintest;

namespace {

// The opacities pushed through the wrapped update call.
std::vector<int> pushed;
// Wrap puts the real call's address here, and RecordingUpdate calls through it without a check, so
// it has to be set before the first push.
FARPROC realUpdate = nullptr;

// The parameters and calling convention have to match the real call. The arguments are forwarded
// unchanged, so the window on the screen still updates.
BOOL WINAPI RecordingUpdate(HWND window, HDC dc, POINT* destination, SIZE* size, HDC source, POINT* origin,
                            COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    // A push without a blend is noted as -1, which no opacity from 0 to 255 can equal.
    pushed.push_back(blend ? blend->SourceConstantAlpha : -1);
    return reinterpret_cast<TUpdateLayeredWindowProc>(reinterpret_cast<void*>(realUpdate))(
        window, dc, destination, size, source, origin, key, blend, flags);
}

// Records every push while it exists.
class RecordedPushes {
public:
    // The list is shared by the tests, so it is emptied first. Tests create this object before the
    // manager, so the manager is destroyed while the wrapper still exists.
    RecordedPushes() {
        pushed.clear();
        script_.Wrap(L"user32.dll", "UpdateLayeredWindow", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingUpdate)), &realUpdate);
    }
    TBinderScript& Script() { return script_; }

private:
    TBinderScript script_;
};

// Green is 100 + y and blue is 50 + x, so a shifted or flipped copy shows in the values. Pixel (1,
// 2) is (200, 102, 51).
std::unique_ptr<TBitmap> Picture(int width, int height) {
    return MakeBitmap(width, height, pf24bit, [](int x, int y) { return Argb(255, 200, 100 + y, 50 + x); });
}

// White on the left half, black on the right.
std::unique_ptr<TBitmap> HalfMask(int width, int height) {
    return MakeBitmap(width, height, pf24bit, [&](int x, int) {
        return x < width / 2 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
    });
}

// The expected pushes: 0, then steps of a tenth of the target, at least 1, the last one cut to
// land on it. Not for target 0, where this gives one 0 but two pushes are expected.
std::vector<int> Fade(int target) {
    std::vector<int> steps{0};
    const int step = std::max(target / 10, 1);
    for (int a = 0; a != target;) steps.push_back(a = std::min(a + step, target));
    return steps;
}

// The fade moves on timer messages, so they have to be pumped. The limit keeps a stuck fade from
// hanging the test.
bool FadeEnded(TspLayerManager& manager) {
    return testsupport::PumpUntil([&] { return !manager.FadeTimer()->Enabled(); }, 20000);
}

TEST(SkinGlow, FadesInToTheTargetAndStops) {
    auto picture = Picture(20, 10);
    auto mask = HalfMask(20, 10);
    // Target 255 steps by 255 / 10 = 25 up to 250, then by the remaining 5. For 7 and 3 the
    // division gives 0, so the step is 1. Target 0 still takes two pushes.
    const struct {
        int target;
        std::vector<int> pushes;
    } cases[] = {
        {255, {0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255}},
        {100, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {7, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0, {0, 0}},
        {3, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        RecordedPushes record;
        TspLayerManager manager(nullptr);
        manager.Show(100, 120, c.target, mask.get(), picture.get());
        ASSERT_TRUE(manager.Shown());
        ASSERT_TRUE(FadeEnded(manager)) << c.target;
        EXPECT_EQ(pushed, c.pushes) << c.target;
        EXPECT_EQ(manager.CurrentAlpha(), c.target);
        manager.Hide();
        EXPECT_FALSE(manager.Shown());
        EXPECT_EQ(manager.LayerWindow(), nullptr);
    }
}

TEST(SkinGlow, ASecondShowReplacesTheWindowAndStartsAgain) {
    auto picture = Picture(20, 10);
    auto mask = HalfMask(20, 10);
    RecordedPushes record;
    TspLayerManager manager(nullptr);
    manager.Show(10, 10, 255, mask.get(), picture.get());
    // The first three pushes are 0, 25 and 50, so the second Show arrives while the first fade is
    // running.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pushed.size() >= 3; }, 20000));
    HWND first = manager.LayerWindow()->Handle();
    pushed.clear();
    manager.Show(30, 40, 100, mask.get(), picture.get());
    // Checked before messages are pumped again: Show itself has to destroy the old window and set
    // the opacity back to 0.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(manager.CurrentAlpha(), 0);
    ASSERT_TRUE(FadeEnded(manager));
    EXPECT_EQ(pushed, Fade(100));
    RECT bounds{};
    GetWindowRect(manager.LayerWindow()->Handle(), &bounds);
    EXPECT_EQ(bounds.left, 30);
    EXPECT_EQ(bounds.top, 40);
}

TEST(SkinGlow, MaskGivesPremultipliedOpacity) {
    auto picture = Picture(20, 10);
    // Left half white, right half black, one grey pixel.
    auto mask = MakeBitmap(20, 10, pf24bit, [](int x, int y) {
        // The picture has (200, 103, 53) here. Under mask value 90 the expected channels are cut
        // to at most 90, not scaled: 200 and 103 become 90, and 53 stays.
        if (x == 3 && y == 3) return Argb(255, 90, 90, 90);
        return x < 10 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
    });
    RecordedPushes record;
    TspLayerManager manager(nullptr);
    manager.Show(0, 0, 255, mask.get(), picture.get());
    TspBitmap* glow = manager.LayerBitmap();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(*glow->PixelAddress(1, 2), Argb(255, 200, 102, 51));
    EXPECT_EQ(*glow->PixelAddress(15, 2), Argb(0, 0, 0, 0));
    EXPECT_EQ(*glow->PixelAddress(3, 3), Argb(90, 90, 90, 53));
    manager.Hide();
}

TEST(SkinGlow, NothingWithoutLayeredWindowsOrTheUpdateCall) {
    auto picture = Picture(20, 10);
    auto mask = HalfMask(20, 10);
    {
        RecordedPushes record;
        TspLayerManager manager(nullptr);
        TSystemFactsScope facts;
        facts.SetWindowsVersion(4, 10);
        manager.Show(0, 0, 255, mask.get(), picture.get());
        EXPECT_FALSE(manager.Shown());
        EXPECT_EQ(manager.LayerWindow(), nullptr);
        EXPECT_TRUE(pushed.empty());
    }
    {
        RecordedPushes record;
        TspLayerManager manager(nullptr);
        manager.Show(0, 0, 255, mask.get(), picture.get());
        ASSERT_NE(manager.LayerWindow(), nullptr);
        // With version 4.0 Hide does nothing either, so the window stays. This scope is declared
        // after the manager and so ends before the manager's destructor runs.
        TSystemFactsScope facts;
        facts.SetWindowsVersion(4, 0);
        manager.Hide();
        EXPECT_TRUE(manager.Shown());
        EXPECT_NE(manager.LayerWindow(), nullptr);
    }
    {
        TBinderScript script;
        script.MakeMissing(L"user32.dll", "UpdateLayeredWindow");
        TspLayerManager manager(nullptr);
        EXPECT_NO_THROW(manager.Show(0, 0, 255, mask.get(), picture.get()));
        EXPECT_FALSE(manager.Shown());
        EXPECT_EQ(manager.LayerWindow(), nullptr);
        EXPECT_FALSE(manager.FadeTimer()->Enabled());
        EXPECT_EQ(SpSystemEntries().UpdateLayeredWindow, nullptr);
    }
    EXPECT_NE(SpSystemEntries().UpdateLayeredWindow, nullptr);
}

TEST(SkinGlow, TheWindowOnTheScreen) {
    auto picture = Picture(24, 14);
    auto mask = HalfMask(24, 14);
    TspLayerManager manager(nullptr);
    HWND before = GetActiveWindow();
    manager.Show(70, 80, 255, mask.get(), picture.get());
    ASSERT_NE(manager.LayerWindow(), nullptr);
    HWND window = manager.LayerWindow()->Handle();
    EXPECT_TRUE(IsWindowVisible(window));
    RECT bounds{};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(bounds.left, 70);
    EXPECT_EQ(bounds.top, 80);
    EXPECT_EQ(bounds.right - bounds.left, 24);
    EXPECT_EQ(bounds.bottom - bounds.top, 14);
    const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // WS_EX_TRANSPARENT lets the mouse through to what lies beneath, and WS_EX_TOOLWINDOW keeps
    // the glow off the taskbar.
    EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT),
              LONG_PTR(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT));
    EXPECT_EQ(ex & WS_EX_TOPMOST, LONG_PTR(WS_EX_TOPMOST));
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_POPUP | WS_CHILD), LONG_PTR(WS_POPUP));
    EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
    ASSERT_TRUE(FadeEnded(manager));
    EXPECT_NE(GetActiveWindow(), window);
    EXPECT_NE(GetForegroundWindow(), window);
    EXPECT_EQ(GetActiveWindow(), before);
    manager.Hide();
    EXPECT_FALSE(IsWindow(window));
}

TEST(SkinGlow, ShowAndHideCyclesLeaveNoHandles) {
    auto picture = Picture(20, 10);
    auto mask = HalfMask(20, 10);
    TspLayerManager manager(nullptr);
    // The pictures' own canvases (and their DCs) are made by the first use.
    picture->Canvas()->Handle();
    mask->Canvas()->Handle();
    const int bitmaps = LiveHandleCount(THandleKind::Bitmap), dcs = LiveHandleCount(THandleKind::MemoryDC);
    std::vector<HWND> windows;
    for (int i = 0; i < 100; ++i) {
        manager.Show(i, i, 200, mask.get(), picture.get());
        windows.push_back(manager.LayerWindow()->Handle());
        // Hiding only on odd rounds covers both ways a window goes: by Hide, and by the next Show
        // replacing it.
        if (i % 2) manager.Hide();
    }
    // The last round, 99, is odd and has already hidden the window, so this call also covers Hide
    // with nothing shown.
    manager.Hide();
    EXPECT_EQ(LiveHandleCount(THandleKind::Bitmap), bitmaps);
    EXPECT_EQ(LiveHandleCount(THandleKind::MemoryDC), dcs);
    for (HWND w : windows) EXPECT_FALSE(IsWindow(w));
}

}  // namespace
