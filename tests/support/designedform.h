// A designed toolbar form in the Office11 style, built in a loading bracket
// so that its bars are predefined and the manager keeps their designed
// state for a reset: "Tools" with six named buttons in row 0 of the top
// site, "Extra" with one button in row 1, "Spare" not visible and "Secret"
// hidden from the lists. It goes with its quick popup closed and
// customizing ended.
#pragma once

#include "toolbarfixture.h"

#include "platform/controls/forms.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

#include <string>
#include <vector>

namespace toolbar_fixture {

// The form's focus control; it counts the key-downs that reach it.
class TKeyCountingTarget : public TFocusTarget {
    AE_CLASS(TKeyCountingTarget, TFocusTarget)
public:
    explicit TKeyCountingTarget(TComponent* owner) : TFocusTarget(owner) {}
    std::vector<WORD> keyDowns;

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_KEYDOWN) keyDowns.push_back(static_cast<WORD>(message.WParam));
        TFocusTarget::WndProc(message);
    }
};

struct DesignedForm {
    DesignedForm() {
        {
            TLoadingBracket bracket(form.get());
            manager = new TBasePainterManager(form.get());
            manager->painterClass = TdxBarOffice11Painter::StaticClass();
            tools = NewBar(L"Tools", 0, 6);
            extra = NewBar(L"Extra", 1, 1);
            spare = NewBar(L"Spare", 2, 1);
            secret = NewBar(L"Secret", 3, 1);
            spare->SetVisible(false);
            secret->SetHidden(true);
            bracket.Finish();
        }
        form->SetBounds(60, 60, 600, 300);
        target->SetParent(form.get());
        target->SetBounds(20, 200, 100, 60);
        manager->SetMenuAnimations(maNone);
        manager->StyleChanged();
        top = manager->Bars()->GetDockControl(dsTop);
        form->Show();
    }
    ~DesignedForm() {
        if (TdxBarDesignController* controller = dxBarDesignController())
            if (controller->QuickPopup) controller->QuickPopup->HidePopup();
        if (manager) manager->SetCustomizing(false);
        form.reset();
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TKeyCountingTarget* target = new TKeyCountingTarget(form.get());
    TBasePainterManager* manager = nullptr;
    TdxBar* tools = nullptr;
    TdxBar* extra = nullptr;
    TdxBar* spare = nullptr;
    TdxBar* secret = nullptr;
    TdxDockControl* top = nullptr;
    int nextItem = 0;

    TdxBar* NewBar(const std::wstring& caption, int row, int buttons) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetCaption(caption);
        bar->SetDockingStyle(dsTop);
        bar->SetRow(row);
        for (int i = 0; i < buttons; ++i) {
            auto* item = new TdxBarButton(form.get());
            item->SetName(L"Button" + IntToStr(nextItem));
            item->SetCaption(L"B" + IntToStr(nextItem++));
            bar->ItemLinks()->AddItem(item);
        }
        bar->SetVisible(true);
        return bar;
    }
};

}  // namespace toolbar_fixture
