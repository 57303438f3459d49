// The look a test program runs in. The programs that run twice in the test
// session (ae_test CLASSIC_LOOK: with visual styles on, and off as the
// entry NAME_classic) check that the system gives them the look the session
// started them in, so that the classic run cannot pass as a themed one;
// their cases that need the real visual styles ask for them here.
#pragma once

#include "tests/support/testsupport.h"

#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace testsupport {

// Whether the system draws with visual styles for this program: uxtheme's
// own answer, whatever a system-facts scope says.
inline bool SystemHasVisualStyles() {
    for (std::size_t i = 0; i < UxThemeEntryCount; ++i) {
        if (std::string_view(UxThemeEntryNames[i]) != "IsThemeActive") continue;
        const auto isThemeActive = reinterpret_cast<BOOL(WINAPI*)()>(reinterpret_cast<void*>(UxThemeEntry(i)));
        return isThemeActive && isThemeActive();
    }
    return false;
}

// The case each such program has: uxtheme and the library's theme manager
// see the look the session asked for.
inline void ExpectTheLookThisRunWasStartedIn() {
    const std::optional<bool> look = VisualStylesOfThisRun();
    if (!look) GTEST_SKIP() << "not started by scripts/session: no look was asked for";
    EXPECT_EQ(SystemHasVisualStyles(), *look) << "AE_VISUAL_STYLES=" << (*look ? 1 : 0);
    EXPECT_EQ(AreThemesUsable(), *look) << "the theme manager's answer";
}

}  // namespace testsupport

// Leaves a case that draws with the real visual styles (the system's themed
// parts, which no system-facts scope can give) when the system has none:
// the classic run of its program.
#define AE_NEEDS_VISUAL_STYLES()                                                                         \
    do {                                                                                                 \
        if (!testsupport::SystemHasVisualStyles()) GTEST_SKIP() << "needs the system's visual styles"; \
    } while (false)
