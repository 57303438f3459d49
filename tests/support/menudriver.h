// Drives a popup menu of the bars while its own modal loop runs: the menu
// pops up, a step runs on every tick of a thread timer while it shows, and
// a menu still open after a generous bound is closed, so that a failing
// test does not hang.
#pragma once

#include "tests/support/ticker.h"

#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <windows.h>

#include <functional>

namespace testsupport {

// Pops popup up at (x, y) and returns once it closed; true when the bound
// closed it.
inline bool DriveShownMenu(TdxBarPopupMenu* popup, int x, int y, const std::function<void()>& step,
                           DWORD boundMs = 10000) {
    const DWORD start = GetTickCount();
    bool timedOut = false;
    TTicker ticker([&] {
        TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
        if (!menu || !popup->PopupMenuVisible()) return;
        if (GetTickCount() - start > boundMs) {
            timedOut = true;
            menu->CloseUp(dxBarCloseUpEscape);
            return;
        }
        step();
    });
    popup->Popup(x, y);
    return timedOut;
}

}  // namespace testsupport
