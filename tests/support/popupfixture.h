// The popup-menu tests' fixture: a form with a manager and a popup menu of
// three entries, and a thread timer that drives a modal menu while it shows
// (with a generous bound after which the menu is closed, so that a failing
// test does not hang).
#pragma once

#include "itemfixture.h"
#include "../support/menudriver.h"
#include "../support/ticker.h"

#include "../support/realinput.h"

#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <windows.h>

#include <functional>
#include <string>

namespace itemcontrol_test {

inline constexpr DWORD GenerousBoundMs = 10000;

using testsupport::TTicker;

// The real pointer to the screen's bottom-right corner, away from the
// test's windows.
inline bool MovePointerAway() {
    return testsupport::MovePointerTo(
        POINT{GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3});
}

struct PopupFixture : Fixture {
    PopupFixture() {
        form->HandleNeeded();
        manager->SetMenuAnimations(maNone);
        manager->SetStyle(bmsOffice11);
        popup = new TdxBarPopupMenu(form.get());
        for (const wchar_t* caption : {L"&Cut", L"C&opy", L"&Paste"}) {
            TPlainItem* item = NewItem(caption);
            item->SetOnClick([this, caption](TObject*) {
                ++clicks;
                clicked = caption;
                clickedWhileVisible = popup->PopupMenuVisible();
            });
            popup->ItemLinks()->AddItem(item);
        }
        popup->OnPopup = [this](TObject*) { ++popups; };
        popup->OnCloseUp = [this](TObject*) { ++closeUps; };
    }

    // Sends key to the open menu's window.
    void Key(WORD key) {
        if (TdxBarSubMenuControl* menu = popup->GetSubMenuControl())
            if (menu->HandleAllocated()) SendMessageW(menu->Handle(), WM_KEYDOWN, key, 0);
    }
    // Popup at a point with a ticker that runs step while the menu shows and
    // closes the menu after the bound.
    void PopupDriven(const std::function<void()>& step) {
        if (testsupport::DriveShownMenu(popup, 200, 150, step, GenerousBoundMs)) timedOut = true;
    }

    TdxBarPopupMenu* popup = nullptr;
    int clicks = 0;
    std::wstring clicked;
    bool clickedWhileVisible = true;
    int popups = 0;
    int closeUps = 0;
    bool timedOut = false;
};


}  // namespace itemcontrol_test
