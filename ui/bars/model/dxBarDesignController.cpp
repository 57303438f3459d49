/*
 * Creates the single design controller on demand, keeps its internal items apart from the
 * managers' own, and tears both down at the end.
 */
#include "ui/bars/model/dxBarDesignController.h"

#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/model/dxBarItem.h"
#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/model/dxBarManager.h"

namespace {

TdxBarDesignController* g_designController = nullptr;

}  // namespace

TdxBarDesignController::TdxBarDesignController() {
    helperClasses_.reset(new TcxRegisteredClassList());
    editorClasses_.reset(new TList());
    freeNotifier_.reset(new TcxFreeNotificator(nullptr));
    // Owning list: clearing it frees the items.
    menuItems_.reset(new TComponentList(true));
}

TdxBarDesignController::~TdxBarDesignController() {
    ClearInternalItems();
    menuItems_.reset();
    freeNotifier_.reset();
    editorClasses_.reset();
    helperClasses_.reset();
}

void TdxBarDesignController::AddInternalItem(TdxBarItem* item, TComponentList* list) {
    if (!item) return;
    (list ? list : menuItems_.get())->Add(item);
    // Taken out so that the manager no longer counts it among its items.
    if (TdxBarManager* manager = item->BarManager()) manager->ItemList()->Remove(item);
}

void TdxBarDesignController::ClearInternalItems() {
    if (menuItems_) menuItems_->Clear();
}

void TdxBarDesignController::FreeLinkItems(TdxBarItemLinks* links) {
    if (!links) return;
    // Relies on each Free taking the link out of links. Index 0 is read afresh each time, because
    // freeing one item may remove several links.
    while (links->Count() > 0) {
        TdxBarItemLink* link = links->GetItem(0);
        if (TdxBarItem* item = link->Item())
            item->Free();
        else
            link->Free();
    }
}

TdxBarDesignController* dxBarDesignController() {
    if (dxBarFinalizing) return nullptr;
    if (!g_designController) g_designController = new TdxBarDesignController();
    return g_designController;
}

void dxBarFreeDesignController() {
    TdxBarDesignController* controller = g_designController;
    // Cleared before Free, so code run by the destructor cannot obtain the dying controller.
    g_designController = nullptr;
    if (controller) controller->Free();
}
