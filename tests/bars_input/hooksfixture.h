// What the tests of the bars' global hooks share: a shown, activated form
// with a manager and a focused control that records the keys and presses
// reaching it, popup menus with counting items, and real keys and clicks
// sent through SendInput (so that they pass the thread hooks), each waited
// for through a sentinel key or the control's own record.
#pragma once

#include "../support/realinput.h"
#include "../support/ticker.h"
#include "../support/testsupport.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hooks_test {

// A focusable control that records the keys, characters and button
// presses that reach it.
class TRecordingControl : public TCustomControl {
    AE_CLASS(TRecordingControl, TCustomControl)
public:
    explicit TRecordingControl(TComponent* owner) : TCustomControl(owner) {}

    std::vector<WORD> keyDowns, keyUps;
    int chars = 0;
    int leftPresses = 0;
    int rightPresses = 0;
    int rightReleases = 0;
    std::function<void(int x, int y)> onRightPress;

    int KeyDowns(WORD key) const { return Count(keyDowns, key); }
    int KeyUps(WORD key) const { return Count(keyUps, key); }

protected:
    void WndProc(TMessage& message) override {
        switch (message.Msg) {
        case WM_KEYDOWN:
            keyDowns.push_back(static_cast<WORD>(message.WParam));
            break;
        case WM_KEYUP:
            keyUps.push_back(static_cast<WORD>(message.WParam));
            break;
        // The system keys are not passed on: Alt with a letter, or released
        // on its own, would put the form into the system menu's mode.
        case WM_SYSKEYDOWN:
            keyDowns.push_back(static_cast<WORD>(message.WParam));
            return;
        case WM_SYSKEYUP:
            keyUps.push_back(static_cast<WORD>(message.WParam));
            return;
        case WM_SYSCHAR:
            return;
        case WM_CHAR:
            ++chars;
            break;
        case WM_LBUTTONDOWN:
            ++leftPresses;
            break;
        case WM_RBUTTONDOWN:
            ++rightPresses;
            if (onRightPress) {
                POINT p{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
                ::ClientToScreen(Handle(), &p);
                onRightPress(p.x, p.y);
            }
            return;
        case WM_RBUTTONUP:
            ++rightReleases;
            break;
        default:
            break;
        }
        TCustomControl::WndProc(message);
    }

private:
    static int Count(const std::vector<WORD>& keys, WORD key) {
        int n = 0;
        for (WORD k : keys) n += k == key;
        return n;
    }
};

using testsupport::TTicker;

using testsupport::SendKey;

// Dispatches the thread's messages the way the application does (key
// messages go through the forms' shortcuts and action lists) until done or
// the bound.
inline bool PumpApplicationUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    return true;
}

// A shown and activated form with a manager and a recording control that
// has the focus.
struct FormFixture {
    explicit FormFixture(TWinControl* parent = nullptr, const TRect& bounds = TRect{100, 100, 500, 400}) {
        form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        if (parent) form->SetParent(parent);
        target->SetParent(form.get());
        target->SetBounds(10, 10, 150, 100);
        other->SetParent(form.get());
        other->SetBounds(200, 10, 150, 100);
        manager->SetMenuAnimations(maNone);
        form->Show();
    }
    virtual ~FormFixture() = default;

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TRecordingControl* target = new TRecordingControl(form.get());
    TRecordingControl* other = new TRecordingControl(form.get());
    TdxBarManager* manager = new TdxBarManager(form.get());

    // The form in front with the focus in control (the target by default).
    ::testing::AssertionResult Activate(TRecordingControl* control = nullptr) {
        HWND top = GetAncestor(form->Handle(), GA_ROOT);
        SetForegroundWindow(top);
        ::SetFocus((control ? control : target)->Handle());
        const HWND focus = (control ? control : target)->Handle();
        if (!testsupport::PumpUntil([&] { return GetForegroundWindow() == top && GetFocus() == focus; }, 5000))
            return ::testing::AssertionFailure() << "the form did not come to the front with the focus";
        return ::testing::AssertionSuccess();
    }

    // The keys pressed (each down, then all up in reverse order), then a
    // sentinel key that nothing takes; true once the sentinel's key-up
    // reached control, so that every earlier key has been handled.
    bool Press(const std::vector<WORD>& keys, TRecordingControl* control = nullptr) {
        TRecordingControl* c = control ? control : target;
        const int sentinels = c->KeyUps(VK_F9);
        testsupport::PressKeys(keys);
        SendKey(VK_F9, true);
        SendKey(VK_F9, false);
        return PumpApplicationUntil([&] { return c->KeyUps(VK_F9) > sentinels; });
    }

    // A popup menu of the manager (owned by owner, the form by default)
    // whose items count their clicks.
    TdxBarPopupMenu* NewPopup(const std::vector<std::wstring>& captions, std::vector<int>& clicks,
                              TComponent* owner = nullptr) {
        auto* popup = new TdxBarPopupMenu(owner ? owner : form.get());
        clicks.assign(captions.size(), 0);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            auto* item = new TdxBarButton(form.get());
            item->SetCaption(captions[i]);
            item->SetOnClick([&clicks, i](TObject*) { ++clicks[i]; });
            popup->ItemLinks()->AddItem(item);
        }
        return popup;
    }
    TdxBarItem* ItemOf(TdxBarPopupMenu* popup, int index) { return popup->ItemLinks()->GetItem(index)->Item(); }
};

}  // namespace hooks_test
