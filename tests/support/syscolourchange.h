// A change of the system colours as a window sees it, for the tests of what
// follows them: the button-face and window colours are given through the
// system-facts seam (never changed in the system, which the test programs
// running beside this one would see) and WM_SYSCOLORCHANGE is sent to the
// window. When the scope ends the seam lets go and the Office11 colours are
// read from the system again.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/dxOffice11.h"

namespace testsupport {

class TSystemColourChange {
public:
    explicit TSystemColourChange(HWND window, COLORREF buttonFace = RGB(200, 180, 160),
                                 COLORREF windowColour = RGB(230, 250, 240)) {
        facts_.emplace();
        facts_->SetSystemColor(COLOR_BTNFACE, buttonFace);
        facts_->SetSystemColor(COLOR_WINDOW, windowColour);
        SendMessageW(window, WM_SYSCOLORCHANGE, 0, 0);
    }
    ~TSystemColourChange() {
        facts_.reset();
        Office11RefreshColors();
    }
    TSystemColourChange(const TSystemColourChange&) = delete;
    TSystemColourChange& operator=(const TSystemColourChange&) = delete;

private:
    std::optional<TSystemFactsScope> facts_;
};

}  // namespace testsupport
