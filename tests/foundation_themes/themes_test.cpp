// The visual-styles binding and the theme manager against Wine's uxtheme
// (visual styles on in the test prefix), the composition binding and the
// gesture and DPI bindings. Unthemed paths are reached through the
// system-facts seam or the binder's seam, never by changing the prefix.
#include <gtest/gtest.h>

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "tests/support/foundationenvironment.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxDwmApi.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/messages/dxTouch.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Google Test needs its environments registered before RUN_ALL_TESTS. The initialiser of this
// namespace-scope variable makes that call during static initialisation, ahead of main, and the
// stored bool is not read afterwards.
static const bool foundationStarted = testsupport::AddFoundationEnvironment();

// Every cached theme closed and its class list forgotten, so that each test
// starts from the default class names.
void ForgetCachedThemes() {
    // Kinds without an open handle are skipped, so CloseCachedTheme is called only where there is
    // something to close. That call also empties the kind's class list, and the next open without
    // a list then falls back to the default name.
    for (int type = 0; type < ThemedObjectTypeCount; ++type)
        if (CachedThemeData(static_cast<TdxThemedObjectType>(type)).Theme)
            CloseCachedTheme(static_cast<TdxThemedObjectType>(type));
}

// The theme cache and the Application object outlive a single test, so cleaning runs on both
// sides: SetUp removes what a plain TEST may have left open, TearDown what the test itself opened.
// Tests that count handles or expect default names depend on this.
class ThemeManager : public ::testing::Test {
protected:
    void SetUp() override { ForgetCachedThemes(); }
    void TearDown() override {
        ForgetCachedThemes();
        // A test may install a handler that captures its own locals by reference. It has to go
        // before the next test runs, or a later error would call into a dead stack frame.
        Application->OnException = nullptr;
    }
};

TEST(VisualStyles, OnInTheTestPrefixAndOffThroughTheSeams) {
    EXPECT_TRUE(ThemeLibraryLoaded());
    EXPECT_TRUE(dxUxTheme::IsThemeActive());
    EXPECT_TRUE(ThemesActive());
    EXPECT_TRUE(AreThemesUsable());
    {
        // The override lasts as long as this object. The inner blocks end each one before the next
        // begins, and the last check of the test shows that themes are usable again.
        TSystemFactsScope facts;
        facts.SetThemesEnabled(false);
        EXPECT_FALSE(dxUxTheme::IsThemeActive());
        EXPECT_FALSE(AreThemesUsable());
        EXPECT_EQ(OpenCachedTheme(totButton), nullptr);
        // Three outcomes have to be told apart here: 1 when themes are not usable, S_OK after a
        // real close, and 0 when there was no handle.
        EXPECT_EQ(CloseCachedTheme(totButton), 1) << "not usable: nothing done";
    }
    {
        TBinderScript script;
        script.MakeLibraryMissing(L"uxtheme.dll");
        EXPECT_FALSE(ThemeLibraryLoaded());
        EXPECT_FALSE(dxUxTheme::IsThemeActive()) << "a missing entry answers false";
        EXPECT_FALSE(AreThemesUsable());
        EXPECT_EQ(OpenCachedTheme(totButton), nullptr);
    }
    EXPECT_TRUE(AreThemesUsable());
}

TEST(VisualStyles, BindsEveryNameButThePanningFeedbackOfWinesLibrary) {
    const std::vector<std::string> missingHere = {"BeginPanningFeedback", "UpdatePanningFeedback",
                                                  "EndPanningFeedback"};
    EXPECT_STREQ(UxThemeEntryNames.front(), "CloseThemeData");
    // The comparison works both ways: an entry missing from the list must be bound, and a listed
    // one must not be. A Wine library that gains one of the three names therefore fails here until
    // the list is shortened.
    for (std::size_t i = 0; i < UxThemeEntryCount; ++i) {
        const bool expected = std::find(missingHere.begin(), missingHere.end(), UxThemeEntryNames[i]) == missingHere.end();
        EXPECT_EQ(UxThemeEntry(i) != nullptr, expected) << UxThemeEntryNames[i];
    }
    const HWND window = GetDesktopWindow();
    // These three entries are unbound in this prefix, so the wrappers must answer false themselves
    // instead of calling through a null pointer.
    EXPECT_FALSE(dxUxTheme::BeginPanningFeedback(window));
    EXPECT_FALSE(dxUxTheme::UpdatePanningFeedback(window, 3, 4, true));
    EXPECT_FALSE(dxUxTheme::EndPanningFeedback(window, true));
}

TEST(VisualStyles, DefaultClassNamesByKind) {
    const std::vector<std::wstring> expected = {
        L"Button", L"Clock",   L"ComboBox", L"Edit",     L"ExplorerBar", L"Header",  L"ListBox",
        L"ListView", L"Menu",  L"Page",     L"Progress", L"Rebar",       L"ScrollBar", L"Spin",
        L"StartPanel", L"Status", L"Tab",   L"TaskBand", L"TaskBar",     L"ToolBar", L"ToolTip",
        L"TrackBar", L"TrayNotify", L"TreeView", L"Window", L"Navigation"};
    // The loop indexes both tables by kind, so a size mismatch has to stop the test before it
    // reads past the end of the expected names.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(ThemedObjectTypeCount));
    for (int type = 0; type < ThemedObjectTypeCount; ++type)
        EXPECT_EQ(ThemedObjectClassNames[static_cast<std::size_t>(type)], expected[static_cast<std::size_t>(type)])
            << "kind " << type;
    // With 26 names counted from 0, the last kind has the value 25. This pins the enumeration to
    // the order of the table.
    EXPECT_EQ(totNavigation, 25);
}

TEST_F(ThemeManager, CachedHandleAnsweredForTheSameListInAnyCase) {
    // Handles are counted relative to the start, because other code in the process may hold theme
    // handles of its own.
    const int before = LiveHandleCount(THandleKind::Theme);
    const HTHEME header = OpenCachedTheme(totHeader, L"Header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(OpenCachedTheme(totHeader, L"header"), header);
    EXPECT_EQ(OpenCachedTheme(totHeader), header);
    // Three opens add one handle: the second differs only in case and the third names no list, so
    // both are answered from the cache.
    EXPECT_EQ(LiveHandleCount(THandleKind::Theme), before + 1);

    // Another list closes the handle and opens that one.
    const HTHEME other = OpenCachedTheme(totHeader, L"ListView");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(CachedThemeData(totHeader).OpenedClassList, L"ListView");
    EXPECT_EQ(CachedThemeData(totHeader).Theme, other);
    EXPECT_EQ(LiveHandleCount(THandleKind::Theme), before + 1) << "the old handle was not closed";

    EXPECT_EQ(CloseCachedTheme(totHeader), S_OK);
    EXPECT_EQ(CachedThemeData(totHeader).Theme, nullptr);
    EXPECT_EQ(CachedThemeData(totHeader).OpenedClassList, L"");
    // S_OK is also 0, so the return value alone does not tell this from a successful close. The
    // handle count below shows that the one handle was released exactly once.
    EXPECT_EQ(CloseCachedTheme(totHeader), 0) << "no handle";
    EXPECT_EQ(LiveHandleCount(THandleKind::Theme), before);
}

TEST_F(ThemeManager, AClassListWithoutThemeGivesNothingAndClearsTheList) {
    ASSERT_NE(OpenCachedTheme(totTab, L"Tab"), nullptr);
    EXPECT_EQ(OpenCachedTheme(totTab, L"NoSuchThemeClass"), nullptr);
    EXPECT_EQ(CachedThemeData(totTab).Theme, nullptr);
    EXPECT_EQ(CachedThemeData(totTab).OpenedClassList, L"");
    // With the list cleared, the default name is used again.
    EXPECT_NE(OpenCachedTheme(totTab), nullptr);
    EXPECT_EQ(CachedThemeData(totTab).OpenedClassList, L"Tab");
}

TEST_F(ThemeManager, UsableForKindsOpensTheirHandles) {
    EXPECT_TRUE(AreThemesUsable(ThemedObjectTypeBit(totButton) | ThemedObjectTypeBit(totHeader)));
    EXPECT_NE(CachedThemeData(totButton).Theme, nullptr);
    EXPECT_NE(CachedThemeData(totHeader).Theme, nullptr);
    // A kind whose list has no theme makes the whole set unusable.
    ASSERT_EQ(OpenCachedTheme(totClock, L"NoSuchThemeClass"), nullptr);
    const TdxThemedObjectTypes withMissing = ThemedObjectTypeBit(totButton) | ThemedObjectTypeBit(totClock);
    // The clock kind opens with its default name unless that is missing
    // from the theme too; either way the answer follows the open.
    EXPECT_EQ(AreThemesUsable(withMissing), OpenCachedTheme(totClock) != nullptr);
}

TEST_F(ThemeManager, RelayWindowHearsBroadcasts) {
    const HWND window = ThemeChangedReceiverWindow();
    ASSERT_NE(window, nullptr);
    // Broadcast messages go to top-level windows, whose GA_PARENT ancestor is the desktop window.
    // A window created under HWND_MESSAGE would have another parent.
    EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow()) << "a message-only window hears no broadcast";
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(ThemeManager, ChangeClosesEveryHandleTellsListenersInOrderAndReopensWithTheLastList) {
    // Both messages must take the same path. The casts give the list one element type, which a
    // braced range needs.
    for (UINT msg : {UINT(WM_THEMECHANGED), UINT(WM_SYSCOLORCHANGE)}) {
        SCOPED_TRACE(msg);
        ASSERT_NE(OpenCachedTheme(totHeader, L"ListView"), nullptr);
        ASSERT_NE(OpenCachedTheme(totButton), nullptr);
        std::vector<int> calls;
        std::vector<bool> openWhenTold;
        // The listeners live for one round only. Had the first pair stayed registered, the second
        // message would call lambdas whose captured vectors are gone.
        TdxThemeChangedNotificator first, second;
        first.OnThemeChanged = [&] {
            calls.push_back(1);
            openWhenTold.push_back(CachedThemeData(totHeader).Theme != nullptr);
        };
        second.OnThemeChanged = [&] { calls.push_back(2); };

        // SendMessageW returns only after the window procedure has finished, so the vectors are
        // complete when the next line reads them.
        EXPECT_EQ(SendMessageW(ThemeChangedReceiverWindow(), msg, 0, 0), 0);
        EXPECT_EQ(calls, (std::vector<int>{1, 2}));
        EXPECT_EQ(openWhenTold, std::vector<bool>{false}) << "handles are closed before listeners hear";
        for (int type = 0; type < ThemedObjectTypeCount; ++type)
            EXPECT_EQ(CachedThemeData(static_cast<TdxThemedObjectType>(type)).Theme, nullptr) << "kind " << type;
        EXPECT_TRUE(ThemesActive());

        EXPECT_NE(OpenCachedTheme(totHeader), nullptr);
        EXPECT_EQ(CachedThemeData(totHeader).OpenedClassList, L"ListView") << "the list used last, not the default";
        // A theme change drops the handle but keeps the list. Reopening and then closing clears
        // the list as well, which ForgetCachedThemes would not do for a kind without a handle.
        EXPECT_EQ(CloseCachedTheme(totHeader), S_OK);
    }
}

TEST_F(ThemeManager, FreedListenerHearsNothing) {
    int calls = 0;
    auto listener = std::make_unique<TdxThemeChangedNotificator>();
    listener->OnThemeChanged = [&] { ++calls; };
    SendMessageW(ThemeChangedReceiverWindow(), WM_SYSCOLORCHANGE, 0, 0);
    listener.reset();
    // The first message raised the count to 1. The listener is destroyed before this one, so the
    // count must stay there.
    SendMessageW(ThemeChangedReceiverWindow(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ThemeManager, ListenerThatRaisesReachesTheApplicationsHandler) {
    std::vector<std::wstring> handled;
    Application->OnException = [&](TObject*, Exception& e) { handled.push_back(e.Message()); };
    int laterCalls = 0;
    TdxThemeChangedNotificator raising, later;
    // The exception starts inside a window procedure, and it must be caught there and handed to
    // Application->OnException, not unwind through SendMessageW into the test.
    raising.OnThemeChanged = [] { throw Exception(L"listener failed"); };
    later.OnThemeChanged = [&] { ++laterCalls; };
    SendMessageW(ThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(handled, std::vector<std::wstring>{L"listener failed"});
    EXPECT_EQ(laterCalls, 0) << "the relay of that message ends with the error";
}

TEST(Composition, LoadedInTheTestPrefixAndOffThere) {
    ASSERT_GE(WindowsVersion().Major, 6);
    EXPECT_TRUE(DwmApiLoaded());
    EXPECT_NE(DwmApiEntry(7), nullptr) << DwmApiEntryNames[7];
    EXPECT_FALSE(IsCompositionEnabled());
    TSystemFactsScope facts;
    // This override takes effect at the next call, with no restart of the unit, unlike the Windows
    // version in the test below.
    facts.SetCompositionEnabled(true);
    EXPECT_TRUE(IsCompositionEnabled());
}

TEST(Composition, NotLoadedBeforeWindowsSix) {
    {
        TSystemFactsScope facts;
        facts.SetWindowsVersion(5, 1);
        // The version decides at unit start whether the library is loaded, so the unit is stopped
        // and started again while the override is in force.
        FinishDwmApiUnit();
        StartDwmApiUnit();
        EXPECT_FALSE(DwmApiLoaded());
        EXPECT_FALSE(IsCompositionEnabled());
        EXPECT_EQ(DwmApiEntry(7), nullptr);
    }
    // The override has ended, and a second restart binds the library again. Without it, later
    // tests would run with composition unloaded.
    FinishDwmApiUnit();
    StartDwmApiUnit();
    EXPECT_TRUE(DwmApiLoaded());
}

// The prefix's "AppliedDPI", read here on our own; nothing is written.
std::optional<int> RegistryAppliedDPI() {
    DWORD value = 0, size = sizeof(value);
    // The flag accepts only a DWORD, so a value of another type counts as absent, just like a
    // missing key.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop\\WindowMetrics", L"AppliedDPI", RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<int>(value);
}

TEST(GestureBindings, AppliedDPIIsTheRegistrysOrTheScreens) {
    const std::optional<int> stored = RegistryAppliedDPI();
    // A stored 120 must come back as 120 whatever the screen reports; with no stored value, the
    // screen's DPI is expected.
    EXPECT_EQ(AppliedDPI(), stored.value_or(GetScreenDPI()));
    EXPECT_GT(AppliedDPI(), 0);
}

TEST(GestureBindings, NoScalingForTheDpiAwareProgram) {
    EXPECT_TRUE(dxTouch::IsProcessDPIAware()) << "the manifest declares DPI awareness";
    EXPECT_FALSE(ScaleGesturePoints());
}

TEST(GestureBindings, BlockAllGesturesAnswersTheMessage) {
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Result starts at 0, so the 1 checked below can only come from the call.
    TMessage message{WM_GESTURENOTIFY, 0, 0, 0};
    BlockAllGestures(window, message);
    EXPECT_EQ(message.Result, 1);
    {
        TBinderScript script;
        script.MakeMissing(L"user32.dll", "SetGestureConfig");
        TMessage again{WM_GESTURENOTIFY, 0, 0, 0};
        EXPECT_FALSE(BlockAllGestures(window, again)) << "no entry, no configuration";
        // The message is answered even when the configuration fails: the return value reports the
        // configuration, Result the handling.
        EXPECT_EQ(again.Result, 1);
    }
    DestroyWindow(window);
}

TEST(GestureBindings, WrappersAnswerFalseWithoutTheirEntries) {
    TBinderScript script;
    for (const char* name : {"GetGestureInfo", "CloseGestureInfoHandle", "PhysicalToLogicalPoint", "IsProcessDPIAware"})
        script.MakeMissing(L"user32.dll", name);
    GESTUREINFO info{};
    info.cbSize = sizeof(info);
    POINT point{10, 20};
    EXPECT_FALSE(dxTouch::GetGestureInfo(nullptr, &info));
    EXPECT_FALSE(dxTouch::CloseGestureInfoHandle(nullptr));
    EXPECT_FALSE(dxTouch::PhysicalToLogicalPoint(GetDesktopWindow(), &point));
    EXPECT_FALSE(dxTouch::IsProcessDPIAware());
    // The point keeps its old coordinate when the conversion is unavailable, so a caller that
    // ignores the false still holds its physical point.
    EXPECT_EQ(point.x, 10);
}

}  // namespace
