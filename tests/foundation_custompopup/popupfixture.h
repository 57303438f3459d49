// What the custom popup tests share: an on-top form holding an owner control
// and a second control, both recording the messages they get; a popup of
// the owner that records its events and answers its closing questions as a
// test says; and real mouse input.
#pragma once

#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "tests/support/realinput.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace custompopuptest {

using testsupport::PumpUntilIdle;
using testsupport::PumpUntil;

// A windowed control that takes the focus and records the presses and keys
// it gets; WM_SYSKEYDOWN is recorded and not handled further (a system F4
// would otherwise close the popup around it). WM_APP + 1 runs OnApp.
class TRecordingControl : public TCustomControl {
public:
    explicit TRecordingControl(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }

    std::vector<UINT> Messages;
    std::vector<WPARAM> SysKeys;
    std::function<void()> OnApp;

    int Count(UINT msg) const {
        int n = 0;
        for (UINT m : Messages) n += m == msg;
        return n;
    }

protected:
    void WndProc(TMessage& message) override {
        switch (message.Msg) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDOWN:
            case WM_KEYDOWN: Messages.push_back(message.Msg); break;
            case WM_SYSKEYDOWN:
                Messages.push_back(message.Msg);
                SysKeys.push_back(message.WParam);
                return;
            case WM_APP + 1:
                if (OnApp) OnApp();
                return;
            default: break;
        }
        TCustomControl::WndProc(message);
    }
};

// A form recording the WM_NCACTIVATE (false) and the presses it gets.
class TRecordingForm : public TForm {
public:
    TRecordingForm() : TForm(nullptr) {}
    int NcDeactivations = 0;
    int Presses = 0;

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_NCACTIVATE && !message.WParam) ++NcDeactivations;
        if (message.Msg == WM_LBUTTONDOWN) ++Presses;
        TForm::WndProc(message);
    }
};

// A popup recording its events (into a log shared between popups) and
// answering EatsClosingClick, CloseQuery and CanShrinkToWorkArea as set.
class TTestPopup : public TcxCustomPopupWindow {
public:
    explicit TTestPopup(TWinControl* owner, std::string name, std::string* log)
        : TcxCustomPopupWindow(owner), name_(std::move(name)), log_(log) {
        OnBeforeShow = [this](TObject*) { Log("before show"); };
        OnAfterShow = [this](TObject*) { Log("after show"); };
        OnBeforeClose = [this](TObject*) {
            Log("before close");
            if (BeforeClose) BeforeClose();
        };
        OnAfterClose = [this](TObject*) { Log("after close"); };
    }

    bool EatsClick = false;
    int CloseQueries = 0;
    std::vector<bool> CloseQueryAnswers;  // used up front to back; then true
    bool Shrinks = false;
    std::function<void()> BeforeClose;
    std::vector<WPARAM> SysKeys;
    // Run when the popup's window is made (WM_CREATE).
    std::function<void()> OnCreateCheck;
    bool OpenWhileCreated = false;

    bool EatsClosingClick(HWND, UINT, const MOUSEHOOKSTRUCT*, TShiftState) override { return EatsClick; }
    bool CloseQuery() override {
        ++CloseQueries;
        if (CloseQueryAnswers.empty()) return true;
        const bool answer = CloseQueryAnswers.front();
        CloseQueryAnswers.erase(CloseQueryAnswers.begin());
        return answer;
    }
    bool CanShrinkToWorkArea() override { return Shrinks; }
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_SYSKEYDOWN) SysKeys.push_back(message.WParam);
        if (message.Msg == WM_CREATE && OnCreateCheck) OnCreateCheck();
        TcxCustomPopupWindow::Dispatch(message);
    }

private:
    void Log(const char* what) {
        if (log_) *log_ += name_ + " " + what + "; ";
    }
    std::string name_;
    std::string* log_;
};

// Real input: the pointer to the screen point p; whether it got there.
inline bool MoveTo(TPoint p) { return testsupport::MovePointerTo(p); }

// A left click at the screen point; whether the button went down and up.
inline bool ClickAt(TPoint p) {
    if (!MoveTo(p)) return false;
    const bool down = testsupport::PressLeftButton(true);
    const bool up = testsupport::PressLeftButton(false);
    EXPECT_TRUE(PumpUntilIdle());
    return down && up;
}

// The centre of a control on the screen.
inline TPoint CentreOf(TControl* control) {
    return control->ClientToScreen(TPoint{control->Width() / 2, control->Height() / 2});
}

// An on-top form with the owner control (a button-sized control at the top
// left) and another control beside it; the popup opens below the owner and
// holds two controls, the second not a tab stop.
class PopupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        workArea = GetMonitorWorkArea(TPoint{0, 0});
        form = MakeForm(100, 100);
        owner = Place(form, 10, 10, 80, 24);
        other = Place(form, 120, 10, 80, 24);
        popup = MakePopup(owner, "popup");
        form->Show();
        PumpUntil([&] { return form->Active(); });
        EXPECT_TRUE(PumpUntilIdle());
    }
    void TearDown() override {
        for (TcxCustomPopupWindow* p : popups) p->ClosePopup();
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) (*it)->Free();
        for (TForm* f : forms) f->Free();
        EXPECT_TRUE(PumpUntilIdle());
    }

    TRecordingForm* MakeForm(int dx, int dy) {
        auto* f = TCustomForm::Make<TRecordingForm>();
        f->SetFormStyle(fsStayOnTop);
        f->SetBounds(workArea.left + dx, workArea.top + dy, 320, 200);
        forms.push_back(f);
        return f;
    }
    static TRecordingControl* Place(TWinControl* parent, int left, int top, int width, int height) {
        auto* c = new TRecordingControl(parent);
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }
    // A popup of ownerControl, not running a modal loop, opening below it,
    // with a first and a second control (the second not a tab stop).
    TTestPopup* MakePopup(TWinControl* ownerControl, const std::string& name) {
        auto* p = TCustomForm::Make<TTestPopup>(ownerControl, name, &log);
        p->SetRunsModalLoop(false);
        p->SetAnchorParent(ownerControl->Parent());
        p->SetAnchorBounds(ownerControl->BoundsRect());
        auto* first = Place(p, 0, 0, 100, 30);
        auto* second = Place(p, 0, 30, 100, 30);
        second->SetTabStop(false);
        firsts.push_back(first);
        seconds.push_back(second);
        popups.push_back(p);
        return p;
    }
    TRecordingControl* FirstOf(size_t index) const { return firsts[index]; }
    TRecordingControl* SecondOf(size_t index) const { return seconds[index]; }
    // Opens p (non-modal) and waits until it is shown.
    bool Open(TTestPopup* p, TWinControl* focused = nullptr) {
        p->ShowPopup(focused);
        const bool shown = PumpUntil([&] { return p->HandleAllocated() && IsWindowVisible(p->Handle()); });
        EXPECT_TRUE(PumpUntilIdle());
        return shown && p->IsOpen();
    }
    static bool IsOpenOf(TcxCustomPopupWindow* p) { return p->IsOpen(); }

    TRect workArea{};
    TRecordingForm* form = nullptr;
    TRecordingControl* owner = nullptr;
    TRecordingControl* other = nullptr;
    TTestPopup* popup = nullptr;
    std::string log;
    std::vector<TForm*> forms;
    std::vector<TcxCustomPopupWindow*> popups;
    std::vector<TRecordingControl*> firsts, seconds;
};

}  // namespace custompopuptest
