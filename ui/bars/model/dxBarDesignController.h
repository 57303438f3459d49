// The design controller: the one process-wide object that coordinates the
// customizing of bars (the selection, deleting it, the menus of customizing
// mode) and keeps the internal items those menus and the generated entries
// of list items consist of. Internal items are items that are no user
// items: they leave their manager's item list and live in a list of their
// own, freed with it.
//
// dxBarDesignController makes it on first use; the bar unit's end frees it
// with its internal items, and from then on it answers nil.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "ui/bars/core/dxBarSelection.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include <cstdint>

class TCustomdxBarControl;
class TdxBarCustomizingPopup;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarManager;
class TdxBarPopupControl;

class TdxBarDesignController : public TcxDesignController {
    AE_CLASS(TdxBarDesignController, TcxDesignController)
public:
    TdxBarDesignController();
    ~TdxBarDesignController() override;

    // Bar-window class -> design-helper class.
    TcxRegisteredClassList* HelperClasses() const { return helperClasses_.get(); }
    // The customize-mode editors in their registration order.
    TList* EditorClasses() const { return editorClasses_.get(); }
    // Tells of the end of the selected component.
    TcxFreeNotificator* FreeNotifier() const { return freeNotifier_.get(); }
    // The items made for this controller's menus (owned).
    TComponentList* MenuItems() const { return menuItems_.get(); }

    // Bit 0: a drag of items runs.
    std::uint8_t States = 0;
    // The state bit of a drag under way (a bar or a detaching menu).
    static constexpr std::uint8_t Dragging = 1;
    // The menus of customizing mode and the selection; they are kept by the
    // customizing code.
    TdxBarCustomizingPopup* Popup = nullptr;
    TCustomdxBarControl* PopupBarControl = nullptr;
    TdxBarItemLink* PopupLink = nullptr;
    TdxBarItemLinks* PopupLinks = nullptr;
    TdxBarManager* PopupManager = nullptr;
    TdxBarPopupControl* QuickPopup = nullptr;
    TNotifyEvent QuickPopupPrevDestroy;
    IdxBarSelectableItem* CurrentSelection = nullptr;

    // A toolbar asks for its quick-customization popup at point (the
    // top-left corner of its mark on the screen). The popup itself comes
    // with quick customization; until then the request is only recorded
    // here, and QuickPopup stays nil.
    struct TQuickCustomizationRequest {
        TCustomdxBarControl* Toolbar = nullptr;
        TPoint Point{};
    };
    void ShowQuickCustomization(TCustomdxBarControl* toolbar, const TPoint& point) {
        LastQuickCustomizationRequest = TQuickCustomizationRequest{toolbar, point};
        ++QuickCustomizationRequestCount;
    }
    TQuickCustomizationRequest LastQuickCustomizationRequest;
    int QuickCustomizationRequestCount = 0;

    // Appends item to list (MenuItems when nil) and takes it out of its
    // manager's item list.
    void AddInternalItem(TdxBarItem* item, TComponentList* list = nullptr);
    // Frees every item of MenuItems.
    void ClearInternalItems();
    // Frees the item of the first link until links is empty (a link without
    // an item is freed itself).
    void FreeLinkItems(TdxBarItemLinks* links);

private:
    TObjectPtr<TcxRegisteredClassList> helperClasses_;
    TObjectPtr<TList> editorClasses_;
    TObjectPtr<TcxFreeNotificator> freeNotifier_;
    TObjectPtr<TComponentList> menuItems_;
};

// Made on the first call; nil once the bar unit's end has begun.
TdxBarDesignController* dxBarDesignController();
// For the bar unit's end: frees the controller and its internal items.
void dxBarFreeDesignController();
