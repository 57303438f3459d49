// The designed form of the quick-customization tests, drawn by the Office11
// painter, with the real clicks and the popup's parts those tests share.
#pragma once

#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

#include "designedform.h"
#include "toolbarfixture.h"

#include "../support/realinput.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quick_fixture {

using namespace toolbar_fixture;

// The designed form (designedform.h) with the quick popup's helpers.
struct QuickForm : DesignedForm {
    ::testing::AssertionResult Activate() { return ActivateForm(form.get(), target); }

    int HiddenLinks(TdxBar* bar) {
        int hidden = 0;
        for (int i = 0; i < bar->ItemLinks()->Count(); ++i) {
            TdxBarItemLink* link = bar->ItemLinks()->GetItem(i);
            hidden += link->GetVisibleIndex() == -1 || IsRectEmpty(&link->ItemRect()) ? 1 : 0;
        }
        return hidden;
    }
    // The form narrowed until exactly count links of Tools stand behind
    // its mark.
    ::testing::AssertionResult ShortenTools(int count) {
        const auto hiddenAt = [&](int width) {
            form->SetClientWidth(width);
            top->UpdateDock();
            return HiddenLinks(tools);
        };
        // Narrowed in long steps until enough hide, then widened pixel by
        // pixel until no more than count do.
        int width = 600;
        while (width > 60 && hiddenAt(width) < count) width -= 20;
        while (width < 600 && hiddenAt(width) > count) ++width;
        if (HiddenLinks(tools) == count) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no width hides exactly " << count << " links";
    }

    // A real click of the button at a screen point.
    ::testing::AssertionResult ClickScreen(POINT p, int button = VK_LBUTTON) {
        if (!testsupport::MovePointerTo(p)) return ::testing::AssertionFailure() << "the pointer did not move";
        if (!testsupport::PressButton(button, true) || !testsupport::PressButton(button, false))
            return ::testing::AssertionFailure() << "the button did not go down and up";
        if (!PumpApplicationUntilIdle()) return ::testing::AssertionFailure() << "the click was not handled";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ClickClient(TCustomdxBarControl* window, const TPoint& client, int button = VK_LBUTTON) {
        const TPoint p = window->ClientToScreen(client);
        return ClickScreen(POINT{p.x, p.y}, button);
    }
    ::testing::AssertionResult ClickControl(TCustomdxBarControl* window, TdxBarItemControl* control) {
        if (!control) return ::testing::AssertionFailure() << "the entry has no control";
        TRect r{};
        window->GetItemScreenRect(control, r);
        return ClickScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    // The form in front, Tools shortened so that two links stand behind its
    // mark, and its popup opened by a click on the mark.
    TdxBarQuickControl* OpenShortenedPopup() {
        if (!Activate() || !ShortenTools(2)) return nullptr;
        return ClickMark();
    }
    // Tools given ten more buttons ("X0" to "X9") and shortened until nine
    // links stand behind its mark, and its popup opened by a click on the
    // mark: "B0" to "B5" in its first row, "X0" to "X2" in the second, and
    // "&Add or Remove Buttons" alone in the last.
    TdxBarQuickControl* OpenPopupWithRows() {
        for (int i = 0; i < 10; ++i) {
            auto* item = new TdxBarButton(form.get());
            item->SetCaption(L"X" + IntToStr(i));
            tools->ItemLinks()->AddItem(item);
        }
        if (!Activate() || !ShortenTools(9)) return nullptr;
        return ClickMark();
    }
    // The popup's entry with the caption, nil when it shows none.
    static TdxBarItemControl* Entry(TdxBarPopupControl* popup, const std::wstring& caption) {
        TdxBarItemLinks* links = popup->ItemLinks();
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemControl* control = links->GetVisibleItem(i)->Control();
            if (control && control->GetCaption() == caption) return control;
        }
        return nullptr;
    }
    TdxBarQuickControl* Popup() {
        TdxBarDesignController* controller = dxBarDesignController();
        return controller ? dynamic_cast<TdxBarQuickControl*>(controller->QuickPopup) : nullptr;
    }
    // A real click on Tools' mark opens its popup.
    TdxBarQuickControl* ClickMark() {
        TdxBarControl* window = Window(tools);
        TRect mark{};
        window->GetMarkRect(mark);
        if (!ClickClient(window, Centre(mark))) return nullptr;
        PumpApplicationUntil([&] { return Popup() != nullptr; });
        return Popup();
    }
    TdxBarQuickAccessItem* AccessItem(TdxBarPopupControl* popup) {
        TdxBarItemLinks* links = popup->ItemLinks();
        for (int i = 0; i < links->Count(); ++i)
            if (auto* item = dynamic_cast<TdxBarQuickAccessItem*>(links->GetItem(i)->Item())) return item;
        return nullptr;
    }
    // A real click on "&Add or Remove Buttons" opens its menu.
    TdxBarSubMenuControl* OpenCustomizeMenu(TdxBarPopupControl* popup) {
        TdxBarQuickAccessItem* item = AccessItem(popup);
        if (!item) return nullptr;
        TdxBarItemLink* link = nullptr;
        for (int i = 0; i < popup->ItemLinks()->Count(); ++i)
            if (popup->ItemLinks()->GetItem(i)->Item() == item) link = popup->ItemLinks()->GetItem(i);
        if (!link || !ClickControl(popup, link->Control())) return nullptr;
        PumpApplicationUntil([&] { return item->ItemLinks()->BarControl() != nullptr; });
        return dynamic_cast<TdxBarSubMenuControl*>(item->ItemLinks()->BarControl());
    }
};

}  // namespace quick_fixture
