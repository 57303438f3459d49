// Popup-menu links: a manager's bar popup menus attached to ordinary controls
// as their context menus. A link hooks its control's window procedure; a
// context-menu request (a right click, Shift+F10, the menu key) then shows
// the link's popup menu at the request's point, and the keyboard routing
// lets the links of the focused control run the shortcuts of their menus'
// items. The manager owns the collection (TdxBarManager::PopupMenuLinks)
// and clears the links of a control or popup menu that is freed.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"
#include "platform/graphics/graphics.h"

#include <functional>
#include <memory>

class TControl;
class TdxBarManager;
class TdxBarCustomPopupMenuComponent;
class TdxBarPopupMenuLink;
class TcxWindowProcLinkedObject;
struct TMessage;

// Asked before a link shows its menu or runs a shortcut: x and y (the
// control's client point the menu shows at) and allowPopup may change;
// clickedByMouse is False for a keyboard request.
using TdxBarPopupMenuLinkActionEvent =
    std::function<void(TdxBarPopupMenuLink* sender, int& x, int& y, bool clickedByMouse, bool& allowPopup)>;

class TdxBarPopupMenuLink : public TCollectionItem {
    AE_CLASS(TdxBarPopupMenuLink, TCollectionItem)
public:
    explicit TdxBarPopupMenuLink(TCollection* collection);
    // Control becomes nil: the hook goes.
    ~TdxBarPopupMenuLink() override;

    // From a link: ProcessChildren, and Control and PopupMenu looked up by
    // name among the components of this link's manager's owner.
    void Assign(TPersistent* source) override;
    // Control and PopupMenu by name, ProcessChildren (True).
    void DefinePublishedProperties(TFiler& filer) override;

    // --- Published ---
    TControl* Control() const { return control_; }
    // A control that does not lie inside the manager's owner counts as nil.
    // On a change the old control's hook goes; a new control is watched by
    // the manager (free notification) and hooked.
    void SetControl(TControl* value);
    TdxBarCustomPopupMenuComponent* PopupMenu() const { return popupMenu_; }
    // The manager watches the menu (free notification).
    void SetPopupMenu(TdxBarCustomPopupMenuComponent* value);
    // Whether a request on a child control of Control shows the menu too.
    bool ProcessChildren() const { return processChildren_; }
    void SetProcessChildren(bool value) { processChildren_ = value; }
    TdxBarPopupMenuLinkActionEvent OnAction;

    // The manager that owns the collection; nil outside one.
    TdxBarManager* BarManager() const;
    // Whether the link's hook is on its control's window procedure.
    bool IsHooked() const { return hook_ != nullptr; }

    // OnAction with the request's client point (-1, -1 from the keyboard);
    // when allowed and a menu is set the menu shows at the (possibly moved)
    // point converted to the screen. The result is whether it was allowed.
    bool Popup(TPoint mousePos);
    // OnAction with (-1, -1) from the keyboard; when allowed and a menu is
    // set, whether one of the menu's items ran the shortcut.
    bool ExecuteShortCut(TShortCut shortCut);

private:
    void WindowProc(TMessage& message);
    void ContextPopup(TObject* sender, TPoint mousePos, bool& handled);
    void Unhook();

    TControl* control_ = nullptr;
    TdxBarCustomPopupMenuComponent* popupMenu_ = nullptr;
    bool processChildren_ = true;
    TcxWindowProcLinkedObject* hook_ = nullptr;
    // Set while this link's handler stands in the control's OnContextPopup.
    bool handlingContextPopup_ = false;
    std::function<void(TObject*, TPoint, bool&)> previousContextPopup_;
    // False once the link is gone: a request whose menu freed the link does
    // not touch it afterwards.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The popup-menu links of a manager.
class TdxBarPopupMenuLinks : public TCollection {
    AE_CLASS(TdxBarPopupMenuLinks, TCollection)
public:
    explicit TdxBarPopupMenuLinks(TdxBarManager* manager);

    TdxBarManager* BarManager() const { return manager_; }
    TdxBarPopupMenuLink* Add();
    TdxBarPopupMenuLink* Items(int index) const;
    TPersistent* GetOwner() override;

    // The shortcut search for control: first the links whose Control is
    // control, then the links with ProcessChildren whose windowed control
    // contains control, then the same search in the links of the parent
    // manager (TdxBarManager::GetParentManager). The first link that runs
    // the shortcut ends the search.
    bool ExecuteShortCut(TControl* control, TShortCut shortCut);

    // Every link whose Control or PopupMenu is component lets go of it (the
    // manager's removal notification).
    void RemoveComponent(TComponent* component);

private:
    TdxBarManager* manager_;
};
