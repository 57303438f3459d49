// The form of the docked-toolbar tests, built like the main window: a menu
// bar ("&File" and "&Edit" with entries), a toolbar of large buttons and two
// toolbars of buttons side by side in the top site, with a focusable control
// that keeps the form's focus; a manager that paints with the base painter
// (or a painter class the test chooses), a label item that is never
// pressed, and the pumping and point helpers the toolbar tests share.
#pragma once

#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "../support/screenpoints.h"
#include "platform/controls/forms.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/painter/dxBarPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace toolbar_fixture {

// A manager that always paints with the base painter, whatever painter
// classes the styles have.
class TBasePainterManager : public TdxBarManager {
    AE_CLASS(TBasePainterManager, TdxBarManager)
public:
    explicit TBasePainterManager(TComponent* owner) : TdxBarManager(owner) {}
    TClass GetPainterClass() const override { return painterClass ? painterClass : TdxBarPainter::StaticClass(); }
    TClass painterClass = nullptr;
};

// A label: shown, never hot-tracked or pressed.
class TLabelItem : public TdxBarButton {
    AE_CLASS(TLabelItem, TdxBarButton)
public:
    explicit TLabelItem(TComponent* owner) : TdxBarButton(owner) {}
};

class TLabelControl : public TdxBarItemControl {
    AE_CLASS(TLabelControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TLabelControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TLabelControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    int GetHeight() override { return 16; }
    int GetWidth() override { return 50; }
    bool CanClick() override { return false; }
    bool CanSelect() override { return false; }
    void Draw(const TRect& /*r*/, int /*paintType*/) override {}
};

// A focusable control that keeps the focus of the form. The system keys
// go no further: Alt with a letter, or released on its own, would put the
// form into the system menu's mode.
class TFocusTarget : public TCustomControl {
    AE_CLASS(TFocusTarget, TCustomControl)
public:
    explicit TFocusTarget(TComponent* owner) : TCustomControl(owner) {}

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_SYSKEYDOWN || message.Msg == WM_SYSKEYUP || message.Msg == WM_SYSCHAR) return;
        TCustomControl::WndProc(message);
    }
};

inline bool PumpApplicationUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    return true;
}

// As testsupport::PumpUntilIdle, the messages dispatched the way the
// application does.
inline bool PumpApplicationUntilIdle(unsigned timeoutMs = 5000) {
    return PumpApplicationUntil(testsupport::QueueIdle, timeoutMs);
}

// For a test that checks that something does not happen within a time, or
// that needs a time the code measures to pass.
inline void PumpApplicationFor(unsigned ms) {
    PumpApplicationUntil([] { return false; }, ms);
}

inline TdxBarControl* Window(TdxBar* bar) { return dxBarToolbarWindow(bar); }

// The screen's pixels in bounds saved as a picture beside the program, for
// review; whether the file was written.
inline bool SaveScreenPicture(const TRect& bounds, const std::wstring& name) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    HDC screen = GetDC(nullptr);
    BitBlt(picture.Canvas()->Handle(), 0, 0, picture.Width(), picture.Height(), screen, bounds.left, bounds.top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
    const std::wstring path = ExtractFilePath(Application->ExeName()) + name;
    picture.SaveToFile(path);
    return FileExists(path);
}

// form in front with the focus in target.
inline ::testing::AssertionResult ActivateForm(TForm* form, TWinControl* target) {
    const HWND wnd = form->Handle();
    SetForegroundWindow(wnd);
    ::SetFocus(target->Handle());
    if (!testsupport::PumpUntil([&] { return GetForegroundWindow() == wnd && GetFocus() == target->Handle(); }))
        return ::testing::AssertionFailure() << "the form did not come to the front with the focus";
    return ::testing::AssertionSuccess();
}

using testsupport::Centre;
using testsupport::ScreenOf;

// A shown, activated form with the main window's kind of bars in its top
// site: a menu bar ("&File" and "&Edit" with entries), a toolbar of large
// buttons, and two toolbars of buttons side by side.
struct Fixture {
    Fixture() {
        dxBarRegisterItem(TLabelItem::StaticClass(), TLabelControl::StaticClass(), false);
        form->SetBounds(60, 60, 700, 360);
        target->SetParent(form.get());
        target->SetBounds(20, 200, 100, 60);
        manager->SetMenuAnimations(maNone);
        manager->StyleChanged();
        manager->BeginUpdate();
        menu = NewBar(0);
        menu->SetIsMainMenu(true);
        file = NewSubItem(L"&File", {L"&New", L"&Open"});
        menu->ItemLinks()->AddItem(file);
        menu->ItemLinks()->AddItem(NewSubItem(L"&Edit", {L"&Undo"}));
        large = NewBar(1);
        for (int i = 0; i < 2; ++i) large->ItemLinks()->AddItem(NewButton<TdxBarLargeButton>(L"Large"));
        effects = NewBar(2);
        transport = NewBar(2);
        transport->SetDockedLeft(400);
        for (TdxBar* bar : {effects, transport})
            for (int i = 0; i < 3; ++i) bar->ItemLinks()->AddItem(NewButton<TdxBarButton>(L"B"));
        for (TdxBar* bar : {menu, large, effects, transport}) bar->SetVisible(true);
        manager->EndUpdate();
        top = manager->Bars()->GetDockControl(dsTop);
        form->Show();
    }
    ~Fixture() {
        form.reset();
        dxBarUnregisterItem(TLabelItem::StaticClass());
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TFocusTarget* target = new TFocusTarget(form.get());
    TBasePainterManager* manager = new TBasePainterManager(form.get());
    TdxBar* menu = nullptr;
    TdxBar* large = nullptr;
    TdxBar* effects = nullptr;
    TdxBar* transport = nullptr;
    TdxBarSubItem* file = nullptr;
    TdxDockControl* top = nullptr;
    std::vector<int> clicks = std::vector<int>(64, 0);
    int nextItem = 0;

    TdxBar* NewBar(int row) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetCaption(L"Bar " + IntToStr(manager->Bars()->Count()));
        bar->SetDockingStyle(dsTop);
        bar->SetRow(row);
        return bar;
    }
    // A button whose clicks are counted in clicks[its index].
    template <class T>
    T* NewButton(const std::wstring& caption) {
        auto* item = new T(form.get());
        const int index = nextItem++;
        item->SetCaption(caption + IntToStr(index));
        item->SetOnClick([this, index](TObject*) { ++clicks[index]; });
        item->SetTag(index);
        return item;
    }
    TdxBarSubItem* NewSubItem(const std::wstring& caption, const std::vector<std::wstring>& entries) {
        auto* item = new TdxBarSubItem(form.get());
        item->SetCaption(caption);
        for (const std::wstring& entry : entries) item->ItemLinks()->AddItem(NewButton<TdxBarButton>(entry));
        return item;
    }
    int ClicksOf(TdxBar* bar, int link) { return clicks[bar->ItemLinks()->GetItem(link)->Item()->Tag()]; }

    // The form in front with the focus in the target control.
    ::testing::AssertionResult Activate() { return ActivateForm(form.get(), target); }
    // A real click of the left button at the client point of a toolbar.
    ::testing::AssertionResult ClickAt(TdxBarControl* window, const TPoint& client) {
        if (!testsupport::MovePointerTo(ScreenOf(window, client)))
            return ::testing::AssertionFailure() << "the pointer did not move";
        if (!testsupport::PressLeftButton(true) || !testsupport::PressLeftButton(false))
            return ::testing::AssertionFailure() << "the button did not go down and up";
        if (!PumpApplicationUntilIdle()) return ::testing::AssertionFailure() << "the click was not handled";
        return ::testing::AssertionSuccess();
    }
    TRect LinkRect(TdxBar* bar, int link) { return bar->ItemLinks()->GetItem(link)->ItemRect(); }
};

}  // namespace toolbar_fixture
