// What the main window's bar tests under real input share: screen points of
// the bars' entries, a real click through the system's input queue, and a
// fixture whose window is made, shown and in front with the focus in the
// editor (customizing ended before the window goes).
#pragma once

#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include <string>

#include "platform/controls/forms.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realinput.h"
#include "tests/support/screenpoints.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

namespace barsinfront {

using testsupport::Centre;
using testsupport::ScreenOf;

// The screen centre of link's control in its bar window.
inline POINT LinkCentre(TdxBarItemLink* link) {
    TCustomdxBarControl* window = link->GetBarControl();
    TRect r{};
    window->GetControlRect(link->Control(), r);
    return ScreenOf(window, Centre(r));
}

// A real click of button at the screen point p, handled: the pointer moved
// there, the button down and up, and this thread's queue quiet after it.
inline ::testing::AssertionResult ClickAt(POINT p, int button = VK_LBUTTON) {
    if (!testsupport::MovePointerTo(p)) return ::testing::AssertionFailure() << "the pointer did not move";
    if (!testsupport::PressButton(button, true) || !testsupport::PressButton(button, false))
        return ::testing::AssertionFailure() << "the button did not go down and up";
    if (!testsupport::PumpUntilIdle()) return ::testing::AssertionFailure() << "the click was not handled";
    return ::testing::AssertionSuccess();
}

// The text of the bars' hint window while it shows; empty when it does not.
inline std::wstring ShownHint() {
    auto* window = dynamic_cast<TdxBarHintWindow*>(dxBarHintWindow());
    if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) return std::wstring();
    auto* viewInfo = dynamic_cast<TdxBarHintViewInfo*>(window->ViewInfo());
    return viewInfo ? viewInfo->Helper()->HintText() : std::wstring(L"(no plain hint)");
}

// The "Add or Remove Buttons" entry of a toolbar's quick-customization
// popup; nil when the popup has none.
inline TdxBarItemLink* QuickAccessLinkOf(TdxBarPopupControl* popup) {
    TdxBarItemLink* access = nullptr;
    for (int i = 0; i < popup->ItemLinks()->Count(); ++i)
        if (dynamic_cast<TdxBarQuickAccessItem*>(popup->ItemLinks()->GetItem(i)->Item()))
            access = popup->ItemLinks()->GetItem(i);
    return access;
}

class BarsInFrontTest : public MainWindowTest {
protected:
    // The window made, shown and in front, the focus in the editor.
    void MakeActive() {
        Make(L"Velmora");
        BringToFront();
    }
    // The window made before shown and in front, the focus in the editor.
    void BringToFront() {
        form->Show();
        const HWND wnd = form->Handle();
        SetForegroundWindow(wnd);
        ::SetFocus(form->EditorControl()->Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == wnd && GetFocus() == form->EditorControl()->Handle(); }))
            << "the window did not come to the front with the focus in the editor";
    }
    // The link of that caption on the named toolbar (a failure when none).
    TdxBarItemLink* Link(const std::wstring& bar, const std::wstring& caption) const {
        TdxBarItemLink* link = LinkOf(bars().Bar(bar)->ItemLinks(), caption);
        EXPECT_NE(link, nullptr) << "no \"" << UTF8Encode(caption) << "\" on " << UTF8Encode(bar);
        return link;
    }
    // The Customize dialog closed when it is open.
    void EndCustomizing() {
        if (form && dxBarCustomizingForm()) {
            bars().Manager()->SetCustomizing(false);
            PumpUntil([] { return dxBarCustomizingForm() == nullptr; });
        }
    }
    void TearDown() override {
        EndCustomizing();
        MainWindowTest::TearDown();
    }
};

}  // namespace barsinfront
