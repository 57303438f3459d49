// What the container, toolbars-list and in-place tests share: a shown form
// with an Office11 bar manager, a main menu bar whose "File" sub-item opens
// a menu, and a docked toolbar "Tools". Each bar and the File menu hold a
// probe button whose item control counts how often it is made: a bar window
// makes its controls anew each time it is laid out again, so the count is
// the number of rebuilds of that window.
#pragma once

#include "../support/itembars.h"
#include "../support/dibprobe.h"
#include "../support/testsupport.h"

#include "platform/controls/forms.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include <windows.h>

#include <memory>
#include <string>

namespace containertest {

// A button whose controls count themselves.
class TProbeItem : public TdxBarButton {
    AE_CLASS(TProbeItem, TdxBarButton)
public:
    explicit TProbeItem(TComponent* owner) : TdxBarButton(owner) {}
    int ControlsMade = 0;
};

class TProbeControl : public TdxBarButtonControl {
    AE_CLASS(TProbeControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TProbeControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TProbeControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {
        if (auto* probe = dynamic_cast<TProbeItem*>(link->Item())) ++probe->ControlsMade;
    }
};

inline TdxBarItemLink* LinkOf(TdxBarItemLinks* links, TdxBarItem* item, int nth = 0) {
    for (int i = 0; i < links->Count(); ++i)
        if (links->GetItem(i)->Item() == item && nth-- == 0) return links->GetItem(i);
    return nullptr;
}

struct TContainerForm {
    TContainerForm() {
        dxBarRegisterItem(TProbeItem::StaticClass(), TProbeControl::StaticClass(), false);
        form->SetBounds(100, 100, 760, 360);
        form->Show();
        manager->SetMenuAnimations(maNone);
        manager->SetStyle(bmsOffice11);
        menuBar = manager->Bars()->AddBar();
        menuBar->SetCaption(L"Main");
        menuBar->SetIsMainMenu(true);
        file = New<TdxBarSubItem>(L"File");
        menuBar->ItemLinks()->AddItem(file);
        open = New<TdxBarButton>(L"Open a rather long file name");
        menuProbe = New<TProbeItem>(L"Probe");
        exit = New<TdxBarButton>(L"Exit");
        for (TdxBarItem* item : {static_cast<TdxBarItem*>(open), static_cast<TdxBarItem*>(menuProbe),
                                 static_cast<TdxBarItem*>(exit)})
            file->ItemLinks()->AddItem(item);
        menuBar->SetDockingStyle(dsTop);
        menuBar->SetVisible(true);
        bar = manager->Bars()->AddBar();
        bar->SetCaption(L"Tools");
        barProbe = New<TProbeItem>(L"P");
        bar->ItemLinks()->AddItem(barProbe);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        SetForegroundWindow(form->Handle());
        EXPECT_TRUE(testsupport::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }))
            << "the form did not come to the front";
    }
    ~TContainerForm() {
        CloseMenu();
        dxBarUnregisterItem(TProbeItem::StaticClass());
    }

    template <class T>
    T* New(const std::wstring& caption) {
        auto* item = new T(form.get());
        item->SetCategory(0);
        item->SetCaption(caption);
        return item;
    }

    TdxBarControl* Toolbar() { return dxBarToolbarWindow(bar); }
    // A link of item at the toolbar's end, laid out and painted.
    TdxBarItemLink* AddToToolbar(TdxBarItem* item) {
        TdxBarItemLink* link = bar->ItemLinks()->AddItem(item);
        Toolbar()->Rebuild();
        Settle();
        return link;
    }
    // Lets the windows paint.
    void Settle() {
        if (Toolbar()) UpdateWindow(Toolbar()->Handle());
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }

    // The control of the item's link on the toolbar.
    template <class T = TdxBarItemControl>
    T* OnToolbar(TdxBarItem* item) {
        TdxBarItemLink* link = LinkOf(bar->ItemLinks(), item);
        if (!link) return nullptr;
        testsupport::PumpUntil([&] { return link->Control() != nullptr; }, 3000);
        return dynamic_cast<T*>(link->Control());
    }

    // The File menu, opened as a press on its entry opens it, laid out and
    // painted; nil when it did not open.
    TdxBarSubMenuControl* OpenMenu() {
        TdxBarItemLink* link = LinkOf(menuBar->ItemLinks(), file);
        testsupport::PumpUntil([&] { return link->Control() != nullptr; }, 3000);
        auto* opener = dynamic_cast<TdxBarSubItemControl*>(link->Control());
        if (!opener) return nullptr;
        opener->DoPress(true);
        TdxBarSubMenuControl* menu = Menu();
        if (!menu) return nullptr;
        menu->UpdateLayout();
        UpdateWindow(menu->Handle());
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        return menu;
    }
    TdxBarSubMenuControl* Menu() { return dynamic_cast<TdxBarSubMenuControl*>(file->ItemLinks()->BarControl()); }
    void CloseMenu() {
        if (TdxBarSubMenuControl* menu = Menu()) menu->CloseUp(dxBarCloseUpWithoutChoice);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }

    // The bar window's client area as it paints itself now.
    static std::unique_ptr<testsupport::TDib> Render(TCustomdxBarControl* window) {
        return barsext_test::ItemBars::Render(window);
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxBar* menuBar = nullptr;
    TdxBar* bar = nullptr;
    TdxBarSubItem* file = nullptr;
    TdxBarButton* open = nullptr;
    TdxBarButton* exit = nullptr;
    TProbeItem* menuProbe = nullptr;
    TProbeItem* barProbe = nullptr;
};

}  // namespace containertest
