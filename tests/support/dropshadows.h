// The system drop-shadow setting forced on or off while the scope lives,
// through the system-facts seam (never changed in the system, which the
// test programs running beside this one would see; a fresh Wine prefix has
// it off), optionally with a true-colour screen. When the scope ends the
// seam lets go and the setting is read from the system again. And whether a
// shadow window covers a screen point, by its region when it has one.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/messages/cxMessageWindows.h"

namespace testsupport {

class TDropShadows {
public:
    explicit TDropShadows(bool on, bool trueColour = false) {
        facts_.emplace();
        const BOOL value = on ? TRUE : FALSE;
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        facts_->SetSystemParameter(SPI_GETDROPSHADOW, std::vector<unsigned char>(p, p + sizeof value));
        if (trueColour) facts_->SetScreenBitsPerPixel(32);
        dxSystemInfo()->RefreshParameter(SPI_SETDROPSHADOW);
    }
    ~TDropShadows() {
        facts_.reset();
        dxSystemInfo()->RefreshParameter(SPI_SETDROPSHADOW);
    }
    TDropShadows(const TDropShadows&) = delete;
    TDropShadows& operator=(const TDropShadows&) = delete;

private:
    std::optional<TSystemFactsScope> facts_;
};

// Whether the shown window wnd covers the screen point (x, y): inside its
// window region, or its bounds when it has none.
inline bool ShadowCovers(HWND wnd, int x, int y) {
    if (!wnd || !IsWindowVisible(wnd)) return false;
    RECT bounds{};
    GetWindowRect(wnd, &bounds);
    TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(wnd, region.Get()) == ERROR) return PtInRect(&bounds, POINT{x, y}) != 0;
    return PtInRegion(region.Get(), x - bounds.left, y - bounds.top) != 0;
}

}  // namespace testsupport
