/*
 * Ties popup menus to controls, so that a context-menu request or a shortcut on the control
 * reaches the menu. A link hooks the window procedure of its control; on WM_CONTEXTMENU it puts
 * its own handler in the control's OnContextPopup for that one request, lets the earlier handler
 * go first and pops up its menu if the request is still open. The collection sends a shortcut to
 * the control's own links, then to those of its parents, then to the parent manager. Handlers may
 * free a link while it is working, so the shared alive_ flag outlives the link and is tested
 * before its members are used again.
 */
#include "ui/bars/manager/model/dxBarPopupMenuLinks.h"

#include "platform/controls/controls.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/foundation/messages/cxWindowProcs.h"

#include <utility>

// ---------------------------------------------------------------------------
// TdxBarPopupMenuLink
// ---------------------------------------------------------------------------

TdxBarPopupMenuLink::TdxBarPopupMenuLink(TCollection* collection) : TCollectionItem(collection) {}

// Clearing alive_ tells calls of this link still on the stack, which hold their own copy of the
// pointer, to leave its members alone. SetControl(nullptr) then removes the hook, whose function
// captures this link.
TdxBarPopupMenuLink::~TdxBarPopupMenuLink() {
    *alive_ = false;
    SetControl(nullptr);
}

TdxBarManager* TdxBarPopupMenuLink::BarManager() const {
    auto* links = dynamic_cast<TdxBarPopupMenuLinks*>(Collection());
    return links ? links->BarManager() : nullptr;
}

void TdxBarPopupMenuLink::Assign(TPersistent* source) {
    auto* link = dynamic_cast<TdxBarPopupMenuLink*>(source);
    if (!link) {
        TCollectionItem::Assign(source);
        return;
    }
    SetProcessChildren(link->ProcessChildren());
    TdxBarManager* manager = BarManager();
    TComponent* root = manager ? manager->Owner() : nullptr;
    // Components are looked up by name under this manager's owner, not taken over as pointers. A
    // link to Edit1 copied from one form to another binds to the second form's Edit1, or to
    // nothing if there is none or the name is empty.
    const auto byName = [root](TComponent* component) -> TComponent* {
        return root && component && !component->Name().empty() ? root->FindComponent(component->Name()) : nullptr;
    };
    SetControl(dynamic_cast<TWinControl*>(byName(link->Control())));
    SetPopupMenu(dynamic_cast<TdxBarPopupMenu*>(byName(link->PopupMenu())));
}

void TdxBarPopupMenuLink::SetControl(TControl* value) {
    TdxBarManager* manager = BarManager();
    // A control that fails this test counts as null, so it clears the present binding rather than
    // leaving it.
    if (value && !dxBarIsManagerParentOf(manager, value)) value = nullptr;
    if (control_ == value) return;
    // Comes before control_ changes, so a link has at most one hook and it belongs to the current
    // control.
    Unhook();
    control_ = value;
    if (!control_) return;
    // The manager has to hear of the control's destruction, for RemoveComponent is what drops the
    // pointer.
    if (manager) control_->FreeNotification(manager);
    if (TcxWindowProcController* controller = cxWindowProcController())
        hook_ = controller->AddControlWindowProc(control_, [this](TMessage& message) { WindowProc(message); });
}

void TdxBarPopupMenuLink::Unhook() {
    if (!hook_) return;
    if (TcxWindowProcController* controller = cxWindowProcController())
        controller->RemoveWindowProc(hook_);
    // Cleared even when the controller no longer exists, so the old hook is not used again.
    hook_ = nullptr;
}

void TdxBarPopupMenuLink::SetPopupMenu(TdxBarCustomPopupMenuComponent* value) {
    if (popupMenu_ == value) return;
    popupMenu_ = value;
    // The request made for an earlier menu is not withdrawn. It has no effect on this link, as
    // RemoveComponent clears only a reference that still points to the freed component.
    if (TdxBarManager* manager = BarManager(); manager && popupMenu_) popupMenu_->FreeNotification(manager);
}

void TdxBarPopupMenuLink::WindowProc(TMessage& message) {
    TcxWindowProcLinkedObject* hook = hook_;
    TControl* control = control_;
    // A request arriving while one is being handled is passed on untouched. Swapping handlers
    // again would save this link's own handler as the previous one, and ContextPopup would then
    // call itself without end.
    if (message.Msg != WM_CONTEXTMENU || handlingContextPopup_ || control->HasState(csDesigning)) {
        hook->CallPrevWindowProc(message);
        return;
    }
    // The control's own handling of the request asks OnContextPopup, which
    // this link's handler takes over for the request; the previous handler
    // runs first inside it and is put back afterwards.
    const std::shared_ptr<bool> alive = alive_;
    previousContextPopup_ = control->OnContextPopup;
    control->OnContextPopup = [this](TObject* sender, TPoint mousePos, bool& handled) {
        ContextPopup(sender, mousePos, handled);
    };
    handlingContextPopup_ = true;
    const TScopeGuard restore([&] {
        // The menu may have freed the link, or the link let go of the control.
        if (!*alive) return;
        handlingContextPopup_ = false;
        if (control_ == control) control->OnContextPopup = std::move(previousContextPopup_);
        previousContextPopup_ = nullptr;
    });
    hook->CallPrevWindowProc(message);
}

void TdxBarPopupMenuLink::ContextPopup(TObject* sender, TPoint mousePos, bool& handled) {
    const std::shared_ptr<bool> alive = alive_;
    if (previousContextPopup_) previousContextPopup_(sender, mousePos, handled);
    // The earlier handler may have settled the request or freed this link; the local copy of the
    // flag can be read in both cases.
    if (handled || !*alive) return;
    if (!processChildren_) {
        auto* windowed = dynamic_cast<TWinControl*>(control_);
        // The point lies over a child control, disabled and windowed ones included, so the request
        // stays unhandled.
        if (windowed && windowed->ControlAtPos(mousePos, true, true)) return;
    }
    handled = Popup(mousePos);
}

bool TdxBarPopupMenuLink::Popup(TPoint mousePos) {
    bool allowPopup = popupMenu_ != nullptr;
    int x = mousePos.x;
    int y = mousePos.y;
    // Windows sends -1, -1 for a request made from the keyboard.
    const bool clickedByMouse = !(mousePos.x == -1 && mousePos.y == -1);
    if (OnAction) OnAction(this, x, y, clickedByMouse, allowPopup);
    // The fields are tested again because OnAction may have changed them, and it may also allow
    // the popup when there is no menu.
    if (allowPopup && popupMenu_ && control_) {
        // The conversion follows OnAction, so the handler works in client coordinates. With the
        // client area at screen point 300, 200, a handler that sets 10, 20 opens the menu at 310,
        // 220.
        const TPoint screen = control_->ClientToScreen(TPoint{x, y});
        popupMenu_->Popup(screen.x, screen.y);
    }
    // A local value, so it can still be returned if a click in the menu freed this link. True
    // marks the request as handled even when no menu was there to show.
    return allowPopup;
}

bool TdxBarPopupMenuLink::ExecuteShortCut(TShortCut shortCut) {
    bool allowPopup = popupMenu_ != nullptr;
    int x = -1;
    int y = -1;
    // The handler can refuse the shortcut through allowPopup; whatever it writes to x and y is
    // ignored, as no menu is shown here.
    if (OnAction) OnAction(this, x, y, false, allowPopup);
    return allowPopup && popupMenu_ && popupMenu_->ItemLinks()->IsShortCut(shortCut);
}

// ---------------------------------------------------------------------------
// TdxBarPopupMenuLinks
// ---------------------------------------------------------------------------

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* manager)
    : TCollection(TdxBarPopupMenuLink::StaticClass()), manager_(manager) {}

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }

TdxBarPopupMenuLink* TdxBarPopupMenuLinks::Items(int index) const {
    return static_cast<TdxBarPopupMenuLink*>(TCollection::Items(index));
}

TPersistent* TdxBarPopupMenuLinks::GetOwner() { return manager_; }

bool TdxBarPopupMenuLinks::ExecuteShortCut(TControl* control, TShortCut shortCut) {
    if (!control) return false;
    // A shortcut's click may change the collection: the count is read anew
    // on every step.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Control() == control && Items(i)->ExecuteShortCut(shortCut)) return true;
    // Second choice: links on a parent of the control. A panel's link with ProcessChildren on
    // answers for an edit inside that panel, and the search goes on until one link takes the
    // shortcut.
    for (int i = 0; i < Count(); ++i) {
        TdxBarPopupMenuLink* link = Items(i);
        auto* windowed = dynamic_cast<TWinControl*>(link->Control());
        // The links of control itself were asked above.
        if (link->ProcessChildren() && windowed && windowed != control && dxBarIsParentOf(windowed, control) &&
            link->ExecuteShortCut(shortCut))
            return true;
    }
    TdxBarManager* parent = manager_ ? manager_->GetParentManager() : nullptr;
    // Asks the parent manager's links in the same way, and so on up the chain. The comparison with
    // manager_ keeps a manager that is its own parent from recursing forever.
    return parent && parent != manager_ && parent->PopupMenuLinks() &&
           parent->PopupMenuLinks()->ExecuteShortCut(control, shortCut);
}

void TdxBarPopupMenuLinks::RemoveComponent(TComponent* component) {
    if (!component) return;
    for (int i = 0; i < Count(); ++i) {
        TdxBarPopupMenuLink* link = Items(i);
        // No early exit: one component may serve several links. The setters only clear references,
        // so the indexes stay valid during the walk.
        if (link->Control() && static_cast<TComponent*>(link->Control()) == component) link->SetControl(nullptr);
        if (link->PopupMenu() && static_cast<TComponent*>(link->PopupMenu()) == component) link->SetPopupMenu(nullptr);
    }
}

void TdxBarPopupMenuLink::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    // Read back through SetControl, so a loaded control passes the same parent test and gets its
    // hook.
    dxbarstored::DefineReference<TControl>(filer, L"Control", control_, [this](TControl* v) { SetControl(v); });
    dxbarstored::DefineReference<TdxBarCustomPopupMenuComponent>(
        filer, L"PopupMenu", popupMenu_, [this](TdxBarCustomPopupMenuComponent* v) { SetPopupMenu(v); });
    // Written only while off; a link stored without it keeps the value a new link starts with.
    dxbarstored::DefineBool(filer, L"ProcessChildren", processChildren_, !processChildren_,
                            [this](bool v) { SetProcessChildren(v); });
}
