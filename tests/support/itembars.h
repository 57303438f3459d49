// A shown form with a bar manager (Office11 unless told otherwise) and a
// docked toolbar holding a static item, a progress item, a spin edit and a
// "More" sub-item whose menu holds a button, the same three items and
// another button. The static and progress tests and the spin edit tests
// share it.
#pragma once

#include "../support/dibprobe.h"
#include "../support/testsupport.h"

#include "platform/controls/forms.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/barsext/items/dxBarSpinEdit.h"
#include "ui/barsext/items/dxBarStaticItems.h"

#include <windows.h>

#include <memory>
#include <string>

namespace barsext_test {

// A new item of the form's, in the first category, with its caption.
template <class T>
T* NewCaptionedItem(TComponent* owner, const std::wstring& caption) {
    auto* item = new T(owner);
    item->SetCategory(0);
    item->SetCaption(caption);
    return item;
}

// The sub-item's menu, opened as a press on its control (the opener) opens
// it, and laid out; nil when it did not open.
inline TdxBarSubMenuControl* OpenSubMenu(TdxBarItemControl* opener, TdxBarSubItem* sub) {
    auto* control = dynamic_cast<TdxBarSubItemControl*>(opener);
    if (!control) return nullptr;
    control->DoPress(true);
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(sub->ItemLinks()->BarControl());
    if (menu) menu->UpdateLayout();
    return menu;
}

inline void CloseSubMenu(TdxBarSubItem* sub) {
    if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(sub->ItemLinks()->BarControl()))
        menu->CloseUp(dxBarCloseUpWithoutChoice);
}

struct ItemBars {
    explicit ItemBars(TdxBarManagerStyle style = bmsOffice11) {
        form->SetBounds(100, 100, 760, 300);
        form->Show();
        manager->SetMenuAnimations(maNone);
        manager->SetStyle(style);
        staticItem = New<TdxBarStatic>(L"Ready");
        progress = New<TdxBarProgressItem>(L"Load");
        spin = New<TdxBarSpinEdit>(L"Size");
        spin->SetShowCaption(true);
        more = New<TdxBarSubItem>(L"More");
        first = New<TdxBarButton>(L"First");
        last = New<TdxBarButton>(L"Last");
        for (TdxBarItem* item : {static_cast<TdxBarItem*>(first), static_cast<TdxBarItem*>(staticItem),
                                 static_cast<TdxBarItem*>(progress), static_cast<TdxBarItem*>(spin),
                                 static_cast<TdxBarItem*>(last)})
            more->ItemLinks()->AddItem(item);
        bar = manager->Bars()->AddBar();
        for (TdxBarItem* item : {static_cast<TdxBarItem*>(staticItem), static_cast<TdxBarItem*>(progress),
                                 static_cast<TdxBarItem*>(spin), static_cast<TdxBarItem*>(more)})
            bar->ItemLinks()->AddItem(item);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        SetForegroundWindow(form->Handle());
        EXPECT_TRUE(testsupport::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }))
            << "the form did not come to the front";
    }
    ~ItemBars() { CloseMenu(); }

    template <class T>
    T* New(const std::wstring& caption) {
        return NewCaptionedItem<T>(form.get(), caption);
    }

    TdxBarControl* Toolbar() { return dxBarToolbarWindow(bar); }
    // A link of item at the toolbar's end, laid out at once.
    void AddToToolbar(TdxBarItem* item) {
        bar->ItemLinks()->AddItem(item);
        Toolbar()->Rebuild();
    }
    TdxBarSubMenuControl* Menu() { return dynamic_cast<TdxBarSubMenuControl*>(more->ItemLinks()->BarControl()); }

    static TdxBarItemLink* LinkOf(TdxBarItemLinks* links, TdxBarItem* item) {
        for (int i = 0; i < links->Count(); ++i)
            if (links->GetItem(i)->Item() == item) return links->GetItem(i);
        return nullptr;
    }
    // The control of the item's link on the toolbar, or in the "More" menu.
    // The toolbar makes the controls of new links as it lays itself out.
    template <class T = TdxBarItemControl>
    T* OnToolbar(TdxBarItem* item) {
        TdxBarItemLink* link = LinkOf(bar->ItemLinks(), item);
        if (!link) return nullptr;
        testsupport::PumpUntil([&] { return link->Control() != nullptr; }, 3000);
        return dynamic_cast<T*>(link->Control());
    }
    template <class T = TdxBarItemControl>
    T* InMenu(TdxBarItem* item) {
        TdxBarItemLink* link = LinkOf(more->ItemLinks(), item);
        return link ? dynamic_cast<T*>(link->Control()) : nullptr;
    }

    // The "More" menu, opened from its toolbar entry.
    TdxBarSubMenuControl* OpenMenu() { return OpenSubMenu(OnToolbar(more), more); }
    void CloseMenu() { CloseSubMenu(more); }

    // The bar window's client area as it paints itself now.
    static std::unique_ptr<testsupport::TDib> Render(TCustomdxBarControl* window) {
        auto dib = std::make_unique<testsupport::TDib>(window->ClientWidth(), window->ClientHeight());
        SendMessageW(window->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib->DC()), PRF_CLIENT);
        return dib;
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxBar* bar = nullptr;
    TdxBarStatic* staticItem = nullptr;
    TdxBarProgressItem* progress = nullptr;
    TdxBarSpinEdit* spin = nullptr;
    TdxBarSubItem* more = nullptr;
    TdxBarButton* first = nullptr;
    TdxBarButton* last = nullptr;
};

}  // namespace barsext_test
