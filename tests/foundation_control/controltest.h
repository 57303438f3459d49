// What the control-unit tests share: a form shown on top of other programs'
// windows (the tests move the real pointer and take the mouse capture), a
// windowed control on it that records the messages it gets, and a
// tracking caller that records its MouseLeave.
#pragma once

#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/gdiholders.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace controltest {

// A form at (120, 120) of the given size, on top of other programs' windows.
inline TCustomForm* MakeOnTopForm(int width, int height) {
    Application->Initialize();
    TCustomForm* form = TCustomForm::Make<TForm>(nullptr);
    form->SetBounds(120, 120, width, height);
    form->SetFormStyle(fsStayOnTop);
    return form;
}

// A control of class C made on form (its owner and parent) at the bounds.
template <class C, class... Args>
C* PlaceOn(TCustomForm* form, int left, int top, int width, int height, Args&&... args) {
    C* control = new C(form, std::forward<Args>(args)...);
    control->SetParent(form);
    control->SetBounds(left, top, width, height);
    return control;
}

// Shows form and waits until it is the active window.
inline void ShowActive(TCustomForm* form) {
    form->Show();
    PumpUntil([&] { return form->Active(); });
    PumpMessages();
}

// One message a RecordingControl got: its number and parameters, and the
// kind of the DC it carried (GetObjectType of WParam) for the painting ones.
struct TRecord {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    DWORD DCKind = 0;
    // For WM_PAINT with a DC: whether the DC had a clip region, and a copy.
    bool HasClip = false;
    std::shared_ptr<TRegionHandle> Clip;
};

// Records every message in the WM_APP range, the painting messages and the
// mouse, key and capture messages, then lets the base handle them (painting
// messages excepted: WM_PAINT with a DC fills the client with PaintColor
// and raises when RaiseInPaint; a real WM_PAINT runs PaintControlBuffered).
class RecordingControl : public TCustomControl {
public:
    explicit RecordingControl(TComponent* owner) : TCustomControl(owner) {}

    std::vector<TRecord> Records;
    COLORREF PaintColor = RGB(255, 0, 0);
    bool RaiseInPaint = false;
    // Called for WM_APP + 5 (what a test wants done inside a loop).
    std::function<void()> OnAppCall;
    // Called for CM_MOUSELEAVE.
    std::function<void(LPARAM)> OnMouseLeaveMessage;

    bool Got(UINT msg) const {
        for (const TRecord& r : Records)
            if (r.Msg == msg) return true;
        return false;
    }
    const TRecord* Find(UINT msg) const {
        for (const TRecord& r : Records)
            if (r.Msg == msg) return &r;
        return nullptr;
    }

protected:
    void WndProc(TMessage& message) override {
        const UINT msg = message.Msg;
        const bool painting = msg == WM_ERASEBKGND || msg == WM_PRINTCLIENT || (msg == WM_PAINT && message.WParam);
        if (painting || (msg >= WM_APP && msg < WM_APP + 0x100) || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP ||
            msg == WM_KEYDOWN || msg == CM_MOUSELEAVE) {
            TRecord r{msg, message.WParam, message.LParam, 0, false, nullptr};
            if (painting) r.DCKind = GetObjectType(reinterpret_cast<HGDIOBJ>(message.WParam));
            if (msg == WM_PAINT && painting) {
                r.Clip = std::make_shared<TRegionHandle>(CreateRectRgn(0, 0, 0, 0));
                r.HasClip = GetClipRgn(reinterpret_cast<HDC>(message.WParam), r.Clip->Get()) == 1;
            }
            Records.push_back(r);
        }
        if (msg == WM_APP + 5 && OnAppCall) OnAppCall();
        if (msg == CM_MOUSELEAVE && OnMouseLeaveMessage) OnMouseLeaveMessage(message.LParam);
        if (msg == WM_ERASEBKGND) {
            message.Result = 1;
            return;
        }
        if (msg == WM_PRINTCLIENT) return;
        if (msg == WM_PAINT) {
            if (!message.WParam) {
                PaintControlBuffered(this);
                return;
            }
            HDC dc = reinterpret_cast<HDC>(message.WParam);
            RECT r{};
            ::GetClientRect(Handle(), &r);
            HBRUSH brush = CreateSolidBrush(PaintColor);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            if (RaiseInPaint) throw Exception(L"paint failed");
            return;
        }
        TCustomControl::WndProc(message);
    }
};

// A form on top with a RecordingControl at (20, 20), 200 x 100.
class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        form = MakeOnTopForm(400, 300);
        control = PlaceOn<RecordingControl>(form, 20, 20, 200, 100);
        ShowActive(form);
        control->Records.clear();
    }
    void TearDown() override { form->Free(); }

    TCustomForm* form = nullptr;
    RecordingControl* control = nullptr;
};

// A tracking caller that records its MouseLeave calls into a log shared
// with the test (so the order against other events shows). With Caller2
// it also answers PtInCaller with Inside.
class TrackingCaller : public TcxIUnknownObject, public IcxMouseTrackingCaller2 {
public:
    TrackingCaller(std::vector<std::string>& log, bool answersPoint) : log_(log), answersPoint_(answersPoint) {}

    bool Inside = true;
    int Leaves = 0;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxMouseTrackingCaller::IID) {
            obj = static_cast<IcxMouseTrackingCaller*>(this);
            return true;
        }
        if (iid == IcxMouseTrackingCaller2::IID && answersPoint_) {
            obj = static_cast<IcxMouseTrackingCaller2*>(this);
            return true;
        }
        return TcxIUnknownObject::GetInterface(iid, obj);
    }
    void MouseLeave() override {
        ++Leaves;
        log_.push_back("MouseLeave");
    }
    bool PtInCaller(TPoint) override { return Inside; }
    IcxMouseTrackingCaller* AsCaller() { return this; }

private:
    std::vector<std::string>& log_;
    bool answersPoint_;
};

// A designer that counts Modified.
class TestDesigner : public TcxIUnknownObject, public IcxRootDesigner {
public:
    int Modifications = 0;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void Modified() override { ++Modifications; }
};

}  // namespace controltest
